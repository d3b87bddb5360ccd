"""Python classes of attribute paths, reference records and the two reference selectors."""
import pytest


def test_attribute_path_copies_its_segments(ys):
    segments = ["customer", "id"]
    path = ys.AttributePath(segments)
    segments.append("x")
    values = path.values
    values.append("y")
    assert path.values == ["customer", "id"]
    assert path.values is not path.values
    assert ys.AttributePath(()).values == []
    assert ys.AttributePath(path=("a", "b")).values == ["a", "b"]
    with pytest.raises(AttributeError):
        path.values = ["z"]


@pytest.mark.parametrize("argument, message", [
    ("a.b", "argument 'path': Can't extract `str` to `Vec`"),
    (["a", 7], "argument 'path': 'int' object cannot be converted to 'PyString'"),
    (7, "argument 'path': 'int' object cannot be converted to 'Sequence'"),
])
def test_attribute_path_refusals(ys, argument, message):
    with pytest.raises(TypeError) as e:
        ys.AttributePath(argument)
    assert str(e.value) == message


def test_reference_records(ys):
    path = ys.AttributePath(["a"])
    ref = ys.DataProductAttributeReference(path, "orders", "daily")
    assert (ref.attribute.values, ref.name, ref.output) == (["a"], "orders", "daily")
    assert ref.attribute is not ref.attribute
    ref.attribute = ys.AttributePath(["b", "c"])
    assert ref.attribute.values == ["b", "c"]
    m = ys.ModelAttributeReference(attribute=path, name="")
    assert (m.attribute.values, m.name) == (["a"], "")
    dp = ys.DataProductModelReference(output="o u t", name="n,!")
    assert (dp.name, dp.output) == ("n,!", "o u t")
    a, b = ys.ModelModelReference("m"), ys.ModelModelReference("m")
    assert a != b and hash(a) != hash(b) or a is not b
    assert type(a).__module__ == "builtins"


def test_reference_record_refusals(ys):
    with pytest.raises(TypeError) as e:
        ys.ModelAttributeReference(["a"], "n")
    assert str(e.value) == "argument 'attribute': 'list' object cannot be converted to 'AttributePath'"
    with pytest.raises(TypeError) as e:
        ys.DataProductModelReference("n")
    assert "DataProductModelReference.__new__()" in str(e.value) and "'output'" in str(e.value)
    m = ys.ModelModelReference("m")
    with pytest.raises(TypeError) as e:
        m.name = 3
    assert str(e.value) == "argument 'name': 'int' object cannot be converted to 'PyString'"
    assert m.name == "m"
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del m.name


def test_selector_variants(ys):
    RMR = ys.ReferenceModelRelationship
    with pytest.raises(TypeError, match="^No constructor defined for ReferenceModelRelationship$"):
        RMR()
    v = RMR.Model(ys.ModelModelReference("m"))
    assert type(v).__name__ == "ReferenceModelRelationship_Model"
    assert isinstance(v, RMR)
    assert len(v) == 1
    assert v._0.name == "m" and v[0].name == "m" and v._0 is not v._0
    v._0.name = "changed"
    assert v._0.name == "m"
    with pytest.raises(IndexError, match="^tuple index out of range$"):
        v[1]
    with pytest.raises(OverflowError):
        v[-1]
    with pytest.raises(AttributeError):
        v._0 = ys.ModelModelReference("x")
    with pytest.raises(TypeError) as e:
        RMR.Model(ys.DataProductModelReference("n", "o"))
    assert str(e.value) == "argument '_0': 'DataProductModelReference' object cannot be converted to 'ModelModelReference'"
    dp = ys.DataProductAttributeReference(ys.AttributePath(["x"]), "n", "o")
    match ys.ReferenceAttributeRelationship.DataProduct(dp):
        case ys.ReferenceAttributeRelationship.Model(_):
            pytest.fail("matched the other variant")
        case ys.ReferenceAttributeRelationship.DataProduct(captured):
            assert (captured.attribute.values, captured.name, captured.output) == (["x"], "n", "o")
