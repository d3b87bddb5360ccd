"""The modeling classes at the top level of kvt.core._bindings."""

MODELING = ["DataTypeName", "Field", "DataType", "Sampling", "SamplingMethod", "SupportedFormat", "CoreModel"]


def test_modeling_names_in_order(bindings):
    names = bindings.__all__
    start = names.index("DataTypeName")
    assert names[start : start + len(MODELING)] == MODELING
    assert not hasattr(bindings, "modeling")


def test_qualified_names(bindings):
    for name in MODELING:
        cls = getattr(bindings, name)
        assert cls.__module__ == "kvt.core._bindings", name
        assert cls.__qualname__ == name
        assert repr(cls) == f"<class 'kvt.core._bindings.{name}'>"
