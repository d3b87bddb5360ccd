import pytest


@pytest.fixture
def ys(yaml_schemas):
    return yaml_schemas


def test_class_surface(ys):
    for cls, sig in [
        (ys.AggregateExpectations, "(model, validation)"),
        (ys.SourceExpectations, "(model, validation)"),
        (ys.AggregateModelVerification, "(mine, upstream)"),
        (ys.SourceModelVerification, "(model, source)"),
    ]:
        assert cls.__text_signature__ == sig
        assert cls.__doc__ == ""  # the class doc is the text signature alone
    assert ys.SourceModelVerification.clone_with_new_source.__text_signature__ == "($self, source)"
    assert ys.SourceModelVerification.source.__doc__ == (
        "The location of the resource used to verify the model. It may be a table name, file path, URL or "
        "other resource identifier usable by the service driver."
    )


def test_aggregate_records_show_nothing(ys):
    v = ys.AggregateModelVerification(ys.DataModelReference("a"), ys.DataModelReference("b"))
    e = ys.AggregateExpectations([v], [])
    with pytest.raises(AttributeError):
        e.model
    with pytest.raises(AttributeError):
        v.mine
    with pytest.raises(TypeError, match="^argument 'mine': 'str' object cannot be converted to 'DataModelReference'$"):
        ys.AggregateModelVerification("a", ys.DataModelReference("b"))
    with pytest.raises(TypeError, match="^argument 'model': 'SourceModelVerification' object cannot be converted to 'AggregateModelVerification'$"):
        ys.AggregateExpectations([ys.SourceModelVerification(ys.DataModelReference("a"), "s")], [])


def test_source_records(ys):
    ref = ys.DataModelReference("orders")
    v = ys.SourceModelVerification(ref, "db.old")
    ref.name = "changed"
    clone = v.clone_with_new_source("db.new")
    assert (clone.model.name, clone.source) == ("orders", "db.new")
    assert v.source == "db.old"
    with pytest.raises(AttributeError):
        v.source = "x"
    with pytest.raises(TypeError, match="^argument 'source': 'int' object cannot be converted to 'PyString'$"):
        v.clone_with_new_source(5)
    e = ys.SourceExpectations([v], [])
    listed = e.model
    listed.clear()
    assert [m.source for m in e.model] == ["db.old"] and e.validation == []
    with pytest.raises(TypeError, match="^argument 'model': Can't extract `str` to `Vec`$"):
        ys.SourceExpectations("m", [])
    with pytest.raises(AttributeError):
        e.model = []
