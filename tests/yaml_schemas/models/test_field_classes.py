"""Field, Attribute, FieldConstraints and FieldMetaData as Python classes: copies in, copies out."""
import pytest


def make_field(ys, dt, **overrides):
    args = dict(data_type=dt, description=None, metadata=None, constraints=None, name=None, relates_to=None,
                semantic_tags=None)
    args.update(overrides)
    return ys.Field(**args)


def test_field_defaults_and_absent_values(ys, string_type):
    f = make_field(ys, string_type)
    assert f.relates_to == []
    assert (f.semantic_tags, f.constraints, f.metadata, f.name, f.description) == (None,) * 5
    assert make_field(ys, string_type, semantic_tags=[]).semantic_tags == []


def test_class_surface(ys):
    assert ys.Field.__module__ == "builtins"
    assert ys.Field.__text_signature__ == "(data_type, description, metadata, constraints, name, relates_to, semantic_tags)"
    assert ys.Attribute.__doc__ == "A column/field in a data model"
    assert ys.Attribute.__text_signature__ == "(data_type, description, metadata, constraints, relates_to, semantic_tags)"
    assert ys.FieldConstraints.max.__doc__ == "strings will be compared lexicographically"
    assert ys.Field.relates_to.__doc__.startswith("Annotate how this attribute relates")
    for cls in (ys.Field, ys.Attribute, ys.FieldConstraints, ys.FieldMetaData):
        with pytest.raises(TypeError):
            type("Sub", (cls,), {})


def test_missing_arguments_are_named(ys, string_type):
    with pytest.raises(TypeError, match="missing 6 required positional arguments"):
        ys.Field(string_type)
    with pytest.raises(TypeError, match="missing 5 required positional arguments"):
        ys.Attribute(string_type)


@pytest.mark.parametrize(
    "overrides, message",
    [
        ({"data_type": None}, "argument 'data_type': 'NoneType' object cannot be converted to 'DataType'"),
        ({"description": 5}, "argument 'description': 'int' object cannot be converted to 'PyString'"),
        ({"metadata": {"a": "b"}}, "argument 'metadata': 'dict' object cannot be converted to 'FieldMetaData'"),
        ({"constraints": {}}, "argument 'constraints': 'dict' object cannot be converted to 'FieldConstraints'"),
        ({"relates_to": "abc"}, "argument 'relates_to': Can't extract `str` to `Vec`"),
        ({"relates_to": 5}, "argument 'relates_to': 'int' object cannot be converted to 'Sequence'"),
        ({"relates_to": [1]}, "argument 'relates_to': 'int' object cannot be converted to 'AttributeRelationshipType'"),
        ({"semantic_tags": [1]}, "argument 'semantic_tags': 'int' object cannot be converted to 'SemanticTag'"),
        ({"semantic_tags": "x"}, "argument 'semantic_tags': Can't extract `str` to `Vec`"),
    ],
)
def test_field_constructor_refusals(ys, string_type, overrides, message):
    with pytest.raises(TypeError) as e:
        make_field(ys, string_type, **overrides)
    assert str(e.value) == message


def test_constraints(ys):
    c = ys.FieldConstraints(None, None, None)
    assert (c.max, c.min, c.nullable) == (None, None, True)
    assert ys.FieldConstraints("9", "", False).nullable is False
    with pytest.raises(TypeError, match=r"^argument 'max': 'int' object cannot be converted to 'PyString'$"):
        ys.FieldConstraints(5, None, None)
    with pytest.raises(TypeError, match=r"^argument 'nullable': 'NoneType' object cannot be converted to 'PyBool'$"):
        c.nullable = None
    c.max = "3"
    c.max = None
    assert c.max is None


def test_field_metadata_constructor(ys):
    ys.FieldMetaData({})
    with pytest.raises(TypeError, match=r"^argument 'metadata': 'list' object cannot be converted to 'PyDict'$"):
        ys.FieldMetaData([("a", "b")])
    with pytest.raises(TypeError, match=r"^argument 'metadata': 'int' object cannot be converted to 'PyString'$"):
        ys.FieldMetaData({"a": 1})
    with pytest.raises(TypeError):
        ys.FieldMetaData(None)
    assert not hasattr(ys.FieldMetaData({}), "metadata")


def test_getters_copy_and_setters_replace(ys, string_type):
    f = make_field(ys, string_type, constraints=ys.FieldConstraints("1", None, None))
    copy = f.constraints
    copy.max = "2"
    assert f.constraints.max == "1"
    f.constraints = copy
    copy.max = "3"
    assert f.constraints.max == "2"
    assert f.constraints is not f.constraints
    assert f.constraints != f.constraints
    assert make_field(ys, string_type) != make_field(ys, string_type)


def test_property_setters(ys, string_type):
    f = make_field(ys, string_type, name="n")
    f.name = None
    assert f.name is None
    f.relates_to = ()
    assert f.relates_to == []
    with pytest.raises(TypeError, match=r"^argument 'relates_to': 'NoneType' object cannot be converted to 'Sequence'$"):
        f.relates_to = None
    with pytest.raises(TypeError, match=r"^argument 'relates_to': Can't extract `str` to `Vec`$"):
        f.relates_to = "x"
    with pytest.raises(TypeError, match=r"^argument 'data_type': 'NoneType' object cannot be converted to 'DataType'$"):
        f.data_type = None
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del f.name
    with pytest.raises(AttributeError):
        f.other = 1


def test_data_type_getter_gives_variant_objects(ys, string_type):
    f = make_field(ys, string_type)
    assert isinstance(f.data_type, ys.DataType.PrimitiveType)
    assert f.data_type is not f.data_type
