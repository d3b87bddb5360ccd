"""The read-only classes and the two enumerations of kvt.core.semantics."""

import json

import pytest

CLASSES = ["Join", "FlatModel", "FlatDimension", "FlatMetric", "FlatRegistry", "Role", "FieldDef",
           "SemanticModel", "SemanticRegistry"]

SAMPLE = json.dumps({
    "models": [{"name": "m", "fields": [{"column": "c", "type": "int", "roles": [
        {"kind": "dimension"}, {"kind": "metric", "agg": "sum", "extra_dimensions": ["d"]}]}]}],
    "joins": [{"left": "a", "right": "b", "on": [["x", "y"]]}],
})


@pytest.mark.parametrize("name", CLASSES + ["Aggregation", "Cardinality"])
def test_class_traits(semantics, name):
    cls = getattr(semantics, name)
    assert cls.__module__ == "builtins"
    with pytest.raises(TypeError, match="^No constructor defined for " + name + "$"):
        cls()
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})


def test_objects_are_read_only_views(semantics):
    flat = semantics.nested_to_flat(SAMPLE)
    model = flat.models[0]
    with pytest.raises(AttributeError):
        model.name = "x"
    with pytest.raises(AttributeError):
        del model.name
    with pytest.raises(AttributeError):
        model.other = 1
    assert not hasattr(model, "__dict__")
    with pytest.raises(TypeError):
        __import__("weakref").ref(model)


def test_reads_build_new_values(semantics):
    registry = semantics.SemanticRegistry.from_json(SAMPLE)
    first, second = registry.models, registry.models
    assert first[0] is not second[0] and first[0] != second[0]  # equality is identity
    joins = registry.joins
    joins.append("x")
    assert len(registry.joins) == 1
    on = registry.joins[0].on
    on.append(("p", "q"))
    assert registry.joins[0].on == [("x", "y")]
    metric = semantics.nested_to_flat(SAMPLE).metrics[0]
    dims = metric.extra_dimensions
    dims.clear()
    assert metric.extra_dimensions == ["d"]
    a, b = metric.agg, metric.agg
    assert a is not b and a == b == semantics.Aggregation.Sum and a is not semantics.Aggregation.Sum


def test_flat_properties(semantics):
    flat = semantics.nested_to_flat(SAMPLE)
    d = flat.dimensions[0]
    assert (d.name, d.model, d.column, d.data_type, d.description, d.pii, d.label_column) == ("c", "m", "c", "int", "", False, None)
    m = flat.metrics[0]
    assert (m.name, m.model, m.column, m.is_boolean, m.extra_dimensions, m.authoring_view) == ("c", "m", "c", False, ["d"], "")
    j = flat.joins[0]
    assert (j.left, j.right, j.on, j.cardinality, j.to_data_product) == ("a", "b", [("x", "y")], semantics.Cardinality.ManyToOne, None)


def test_view_properties(semantics):
    registry = semantics.SemanticRegistry.from_json(SAMPLE)
    field = registry.models[0].fields[0]
    assert (field.column, field.data_type) == ("c", "int")
    dimension, metric = field.roles
    assert (dimension.kind, dimension.data_type, dimension.agg, dimension.cardinality) == ("dimension", None, None, None)
    assert (metric.kind, metric.pii, metric.to_model, metric.agg) == ("metric", False, None, semantics.Aggregation.Sum)
    assert not hasattr(metric, "column") and not hasattr(metric, "of")


AGG = ["Count", "CountDistinct", "Sum", "Avg", "Min", "Max", "Expression"]
CARD = ["OneToOne", "OneToMany", "ManyToOne", "ManyToMany"]


def test_enumeration_members(semantics):
    for cls, names in [(semantics.Aggregation, AGG), (semantics.Cardinality, CARD)]:
        for value, name in enumerate(names):
            member = getattr(cls, name)
            assert member is getattr(cls, name)
            assert int(member) == value
            assert repr(member) == str(member) == f"{cls.__name__}.{name}"


def test_enumeration_comparisons(semantics):
    A, C = semantics.Aggregation, semantics.Cardinality

    class Index:
        def __index__(self):
            return 2

    assert A.Sum == A.Sum and A.Sum != A.Avg
    assert A.Sum == 2 and 2 == A.Sum and A.Sum != 3 and C.OneToOne == 0
    assert A.Count == False and A.CountDistinct == True  # noqa: E712
    assert A.Sum == Index()
    for other in ["sum", 2.0, C.ManyToOne, None, 2**70]:
        assert not (A.Sum == other) and A.Sum != other
    for other in [A.Avg, 3]:
        with pytest.raises(TypeError):
            A.Sum < other
    with pytest.raises(TypeError):
        hash(A.Count)
    assert (int(A.Expression), int(C.ManyToMany)) == (6, 3)


def test_docs(semantics):
    assert semantics.Aggregation.__doc__ == (
        "Closed aggregation vocabulary. Mirrors `registry::Agg`.\n"
        "Wire values are the Python `.value` strings, emitted via `mt.agg.value`.")
    assert semantics.FieldDef.__doc__ == "A field (column) and the role(s) it plays — the nested authoring unit."
    assert semantics.FlatModel.name.__doc__ == ""
    assert semantics.FlatDimension.data_type.__doc__.startswith("`type` is a reserved word; ")
    assert semantics.Role.__doc__.startswith("A single semantic role on a field, flattened to a `kind`-discriminated struct\n(")
    assert semantics.Role.__doc__.endswith(
        ". `kind` is\none of `dimension` / `metric` / `join` / `primary_key`; the fields relevant to that\n"
        "kind are populated, the rest are `None` / defaults.")
    assert semantics.SemanticRegistry.from_json.__doc__ == "Parse a NESTED-shape JSON string into a read-only registry view."
    assert semantics.SemanticRegistry.from_json.__text_signature__ == "(json)"
