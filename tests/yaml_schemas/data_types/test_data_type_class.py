"""DataType as a tagged union: variant classes, from_str, conversions, equality and hashing,
box_data_type and box_field."""

import pytest


@pytest.fixture
def ys(yaml_schemas):
    return yaml_schemas


def prim(ys, name):
    return ys.DataType.PrimitiveType(getattr(ys.PrimitiveType, name))


def field(ys, name=None, member="Int64"):
    return ys.Field(prim(ys, member), None, None, None, name, None, None)


def test_union_classes(ys):
    D = ys.DataType
    assert D.PrimitiveType.__name__ == "DataType_PrimitiveType"
    assert D.ComplexType.__name__ == "DataType_ComplexType"
    assert D.PrimitiveType is not ys.PrimitiveType and D.ComplexType is not ys.ComplexType
    assert "DataType" in ys.__all__ and not hasattr(ys, "DataType_PrimitiveType")
    for cls in (D, D.PrimitiveType, D.ComplexType):
        assert cls.__module__ == "builtins"
    assert D.PrimitiveType.__text_signature__ == "(_0)" and D.ComplexType.__text_signature__ == "(_0)"
    assert D.PrimitiveType.__match_args__ == ("_0",)
    with pytest.raises(TypeError, match="^No constructor defined for DataType$"):
        D()
    with pytest.raises(TypeError):
        type("Sub", (D.PrimitiveType,), {})


def test_primitive_variant(ys):
    d = prim(ys, "String")
    assert isinstance(d, ys.DataType)
    assert d._0 == ys.PrimitiveType.String and d[0] == ys.PrimitiveType.String and len(d) == 1
    assert d._0 is not ys.PrimitiveType.String  # a new object per read
    with pytest.raises(IndexError, match="^tuple index out of range$"):
        d[1]
    with pytest.raises(OverflowError):
        d[-1]
    with pytest.raises(TypeError, match="^argument 'idx': "):
        d["a"]
    match d:
        case ys.DataType.PrimitiveType(member):
            assert member == ys.PrimitiveType.String
        case _:
            pytest.fail("no match")


@pytest.mark.parametrize(
    "arg, message",
    [
        (5, "argument '_0': 'int' object cannot be converted to 'PrimitiveType'"),
        ("string", "argument '_0': 'str' object cannot be converted to 'PrimitiveType'"),
    ],
)
def test_primitive_variant_refuses(ys, arg, message):
    with pytest.raises(TypeError, match=f"^{message}$"):
        ys.DataType.PrimitiveType(arg)


def test_complex_variant_copies(ys):
    s = ys.ComplexType.Struct([field(ys, "a"), field(ys, "b")])
    d = ys.DataType.ComplexType(s)
    first, second = d._0, d[0]
    assert type(first) is ys.ComplexType.Struct and first is not s and first is not second
    assert [f.name for f in first.fields] == ["a", "b"]
    with pytest.raises(TypeError, match="^argument '_0': 'DataType_PrimitiveType' object cannot be converted to 'ComplexType'$"):
        ys.DataType.ComplexType(prim(ys, "Int"))


@pytest.mark.parametrize(
    "text, member, python_type, import_code",
    [
        ("string", "String", "str", None),
        ("number", "Number", "int", None),
        ("date", "Date", "date", "from datetime import date"),
        ("bool", "Bool", "bool", None),
        ("boolean", "Bool", "bool", None),
    ],
)
def test_from_str(ys, text, member, python_type, import_code):
    d = ys.DataType.from_str(text)
    assert type(d) is ys.DataType.PrimitiveType and d._0 == getattr(ys.PrimitiveType, member)
    assert d.to_python_type() == python_type and d.python_import_code() == import_code


@pytest.mark.parametrize("text", ["Bool", " date", "int", "utf8", "list", ""])
def test_from_str_refuses(ys, text):
    with pytest.raises(TypeError) as info:
        ys.DataType.from_str(text)
    assert str(info.value) == f"Unknown value `{text}`"


def test_from_str_argument(ys):
    with pytest.raises(TypeError, match="^argument 's': 'int' object cannot be converted to 'PyString'$"):
        ys.DataType.from_str(5)
    with pytest.raises(TypeError, match=r"^DataType.from_str\(\) missing 1 required positional argument: 's'$"):
        ys.DataType.from_str()
    assert ys.DataType.from_str.__text_signature__ == "(s)"
    assert ys.DataType.to_dict.__text_signature__ == "($self)"


def test_python_type_of_other_values(ys):
    for d in (prim(ys, "Int64"), prim(ys, "Int"), prim(ys, "Float"), ys.DataType.ComplexType(ys.ComplexType.FixedBinary(4))):
        assert d.to_python_type() == "str" and d.python_import_code() is None


def test_to_dict_returns_an_equal_copy(ys):
    for d in (prim(ys, "Utf8"), ys.DataType.ComplexType(ys.ComplexType.List(field(ys)))):
        copy = d.to_dict()
        assert type(copy) is type(d) and copy == d and copy is not d


def test_equality_and_hash(ys):
    C, D, U = ys.ComplexType, ys.DataType, ys.DurationUnit
    a, b = prim(ys, "String"), prim(ys, "String")
    assert a == b and hash(a) == hash(b) and not (a != b)
    for other in (ys.PrimitiveType.String, "string", None):
        assert not (a == other) and a != other
    with pytest.raises(TypeError):
        a < b  # noqa: B015
    assert D.from_str("boolean") == D.from_str("bool") and hash(D.from_str("boolean")) == hash(D.from_str("bool"))
    # Structural: fields in another order differ; equal timestamps hash alike.
    s1 = D.ComplexType(C.Struct([field(ys, "a"), field(ys, "b")]))
    s2 = D.ComplexType(C.Struct([field(ys, "b"), field(ys, "a")]))
    assert s1 != s2
    t1, t2 = D.ComplexType(C.Timestamp("UTC", U.Seconds)), D.ComplexType(C.Timestamp("UTC", U.Seconds))
    assert t1 == t2 and hash(t1) == hash(t2)
    # An absent time zone is not the empty one.
    none_tz, empty_tz = D.ComplexType(C.Timestamp(None, U.Seconds)), D.ComplexType(C.Timestamp("", U.Seconds))
    assert none_tz != empty_tz and hash(none_tz) != hash(empty_tz)
    # The same structure in both variant classes never compares equal across primitive and complex.
    assert D.ComplexType(C.FixedBinary(1)) != prim(ys, "Binary")


def test_nested_dictionaries_compare_and_hash_by_recursion(ys):
    C, D = ys.ComplexType, ys.DataType

    def nest(depth, leaf):
        d = prim(ys, leaf)
        for _ in range(depth):
            d = D.ComplexType(C.Dictionary(d, prim(ys, "Int")))
        return d

    assert nest(40, "Utf8") == nest(40, "Utf8") and hash(nest(40, "Utf8")) == hash(nest(40, "Utf8"))
    assert nest(40, "Utf8") != nest(40, "String")


def test_box_data_type(ys):
    d = ys.DataType.ComplexType(ys.ComplexType.Decimal128(10, 2))
    boxed = ys.box_data_type(d)
    assert boxed == d and boxed is not d and type(boxed) is type(d)
    assert ys.box_data_type(data_type=prim(ys, "Int")) == prim(ys, "Int")
    with pytest.raises(TypeError, match="^argument 'data_type': 'str' object cannot be converted to 'DataType'$"):
        ys.box_data_type("string")
    with pytest.raises(TypeError, match=r"^box_data_type\(\) missing 1 required positional argument: 'data_type'$"):
        ys.box_data_type()
    assert ys.box_data_type.__text_signature__ == "(data_type)"


def test_box_field(ys):
    f = field(ys, "x")
    boxed = ys.box_field(f)
    assert type(boxed) is ys.Field and boxed is not f and boxed.name == "x"
    boxed.name = "y"
    assert f.name == "x"
    with pytest.raises(TypeError, match="^argument 'field': 'int' object cannot be converted to 'Field'$"):
        ys.box_field(1)
    assert ys.box_field.__text_signature__ == "(field)"


def test_field_data_type_property_is_a_copy(ys):
    f = field(ys, member="Date")
    first, second = f.data_type, f.data_type
    assert first == second and first is not second and type(first) is ys.DataType.PrimitiveType


def test_module_registration_order(ys):
    names = ys.__all__
    assert names[:2] == ["box_data_type", "box_field"]
    order = [n for n in names if n in ("ComplexType", "DataType", "DurationUnit", "PrimitiveType")]
    assert order == ["ComplexType", "DataType", "DurationUnit", "PrimitiveType"]
    for mine, before in (("ComplexType", "AttributePath"), ("DataType", "DataTriggerTypes"),
                         ("DurationUnit", "Documentation"), ("PrimitiveType", "PolicyResourceTypes")):
        if before in names:
            assert names.index(before) + 1 == names.index(mine)
