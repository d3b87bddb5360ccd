"""What the nested reader accepts, seen through the read-only registry view."""

import json

import pytest


def read(semantics, doc):
    return semantics.SemanticRegistry.from_json(doc if isinstance(doc, str) else json.dumps(doc))


def only_role(semantics, role, **field):
    registry = read(semantics, {"models": [{"name": "m", "fields": [{"column": "c", "roles": [role], **field}]}]})
    return registry.models[0].fields[0].roles[0]


def role_values(role):
    names = ["kind", "name", "description", "pii", "label_column", "data_type", "agg", "is_boolean",
             "extra_dimensions", "to_model", "to_column", "cardinality", "to_data_product"]
    return {n: getattr(role, n) for n in names}


@pytest.mark.parametrize("text", ["{}", "[]", "  {}\n", '{"models": [], "joins": []}', "[[], []]"])
def test_empty_registries(semantics, text):
    registry = read(semantics, text)
    assert registry.models == [] and registry.joins == []


def test_model_defaults_and_spellings(semantics):
    registry = read(semantics, {"models": [{"name": "orders"}, {"name": "m", "grain": "id"}, ["positional"], {"name": "", "Name": "x"}]})
    orders, grained, positional, empty = registry.models
    assert (orders.name, orders.primary_key, orders.description, orders.data_product, orders.table) == ("orders", "", "", "", "")
    assert (orders.fields, orders.is_view, orders.over) == ([], False, "")
    assert grained.primary_key == "id"
    assert positional.name == "positional" and positional.fields == []
    assert empty.name == ""  # matching is case-sensitive: "Name" is an unknown key


def test_unknown_keys_are_skipped_on_every_level(semantics):
    deep = {"a": [1, {"b": [None, True, {"c": "x" * 100}]}], "n": -1.5e300}
    registry = read(semantics, {
        "version": deep,
        "models": [{"name": "m", "extra": deep, "fields": [{"column": "c", "extra": deep,
                    "roles": [{"kind": "dimension", "agg": "not-a-vocabulary-word", "extra": deep}]}]}],
        "joins": [{"left": "a", "right": "b", "on": [], "extra": deep}],
    })
    assert registry.models[0].fields[0].roles[0].kind == "dimension"
    assert registry.joins[0].left == "a"


def test_field_type_null_is_absent(semantics):
    registry = read(semantics, {"models": [{"name": "m", "fields": [{"column": "country", "type": None}, {"column": "country"}]}]})
    a, b = registry.models[0].fields
    assert a.data_type is None and b.data_type is None


@pytest.mark.parametrize("role,expected", [
    ({"name": "amount", "kind": "metric", "agg": "sum"},
     {"kind": "metric", "name": "amount", "agg": 2, "is_boolean": False, "extra_dimensions": []}),
    ({"kind": "metric", "agg": {"sum": None}}, {"kind": "metric", "name": None, "agg": 2}),
    ({"kind": "metric", "agg": {"avg": {}}, "boolean": True, "extra_dimensions": ["a", "b"], "column": "x",
      "of": {"model": "o", "column": "c"}},
     {"kind": "metric", "agg": 3, "is_boolean": True, "extra_dimensions": ["a", "b"]}),
    (["metric", None, "sum"], {"kind": "metric", "name": None, "agg": 2}),
    ({"kind": "grain"}, {"kind": "primary_key"}),
    ({"kind": "primary_key", "column": "x"}, {"kind": "primary_key"}),
    (["primary_key"], {"kind": "primary_key"}),
    ({"kind": "join", "to_model": "customers"},
     {"kind": "join", "to_model": "customers", "to_column": None, "cardinality": 2, "to_data_product": None}),
    ({"kind": "join", "to_model": "c", "to_column": "id", "cardinality": "one_to_one", "to_data_product": "crm"},
     {"kind": "join", "to_column": "id", "cardinality": 0, "to_data_product": "crm", "name": None, "description": ""}),
    ({"kind": "dimension", "name": "n", "description": "d", "pii": True, "label_column": "l", "type": "int"},
     {"kind": "dimension", "name": "n", "description": "d", "pii": True, "label_column": "l", "data_type": "int"}),
])
def test_roles(semantics, role, expected):
    values = role_values(only_role(semantics, role))
    for key, value in expected.items():
        assert values[key] == value, key


def test_a_primary_key_role_has_only_defaults(semantics):
    for role in [{"kind": "primary_key"}, {"kind": "grain", "name": "ignored", "agg": "sum"}]:
        assert role_values(only_role(semantics, role)) == {
            "kind": "primary_key", "name": None, "description": "", "pii": False, "label_column": None,
            "data_type": None, "agg": None, "is_boolean": False, "extra_dimensions": [], "to_model": None,
            "to_column": None, "cardinality": None, "to_data_product": None}


def test_view_fills_in_nothing_from_other_levels(semantics):
    role = only_role(semantics, {"kind": "dimension"}, type="int")
    assert role.name is None and role.data_type is None
    registry = read(semantics, {"models": [{"name": "m", "fields": [{"column": "c", "type": "int", "roles": [{"kind": "primary_key"}]}]}]})
    assert registry.models[0].primary_key == ""  # not derived from the role
    assert registry.models[0].fields[0].data_type == "int"


def test_joins(semantics):
    registry = read(semantics, {"joins": [
        {"left": "a", "right": "b", "on": []},
        {"left": "a", "right": "b", "on": [["a_id", "id"], ["x", "y"]], "cardinality": {"one_to_many": None},
         "to_data_product": "billing"},
        ["a", "b", [["l", "r"]]],
    ]})
    plain, full, positional = registry.joins
    assert (plain.on, plain.cardinality, plain.to_data_product) == ([], 2, None)
    assert full.on == [("a_id", "id"), ("x", "y")]
    assert full.cardinality == semantics.Cardinality.OneToMany and full.to_data_product == "billing"
    assert positional.on == [("l", "r")]


ROLE_NAMES = ["kind", "name", "description", "pii", "label_column", "data_type", "agg", "is_boolean",
              "extra_dimensions", "to_model", "to_column", "cardinality", "to_data_product"]
LONG = "A description longer than the few bytes a text holds in place: Größe \"x\"\n"


def view_values(registry):
    """Everything a registry view shows, as plain values."""
    def field(f):
        return (f.column, f.data_type, [{n: getattr(r, n) for n in ROLE_NAMES} for r in f.roles])

    return [(m.name, m.primary_key, m.description, m.data_product, m.table, m.is_view, m.over,
             [field(f) for f in m.fields]) for m in registry.models]


# A role in its usual form, and in a form that reads the same: the role's kind last, positional
# records, a vocabulary word as a one-entry map, null for an absent text.
@pytest.mark.parametrize("usual,other", [
    ({"kind": "metric", "agg": "sum", "name": "n"}, {"name": "n", "agg": "sum", "kind": "metric"}),
    ({"kind": "metric", "agg": "sum", "of": {"model": "o", "column": "c"}, "column": None},
     ["metric", None, {"sum": None}, "", False, [], ["o", "c"], None]),
    ({"kind": "dimension", "name": "d", "type": "int", "label_column": "l", "pii": True, "description": LONG},
     {"kind": "dimension", "name": "d", "type": "int", "label_column": "l", "pii": True, "description": LONG}),
    ({"kind": "join", "to_model": "c", "cardinality": "one_to_one"},
     {"kind": "join", "to_model": "c", "to_column": None, "cardinality": {"one_to_one": None}}),
    ({"kind": "grain"}, ["primary_key"]),
    ({"kind": "dimension"}, {"kind": "dimension", "name": None, "label_column": None, "type": None}),
])
def test_unusual_forms_read_as_the_usual_ones(semantics, usual, other):
    def doc(role, **extra):
        before = {"name": "before", "fields": [{"column": "a", "roles": [{"kind": "dimension", "name": LONG}]}]}
        model = {"name": "m", "description": LONG, "fields": [
            {"column": "c", "type": "int", "roles": [{"kind": "primary_key"}, role]},
            {"column": "d\u00e9", "roles": [{"kind": "metric", "agg": "avg", "extra_dimensions": ["x", LONG]}]}],
            **extra}
        return {"models": [before, model, before], "joins": []}

    expected = view_values(read(semantics, doc(usual)))
    assert [m[0] for m in expected] == ["before", "m", "before"]
    # An unknown member of a model nested deeper than kept values may nest is skipped all the same.
    deep = json.loads("[" * 200 + "]" * 200)
    assert view_values(read(semantics, doc(other, unknown=deep))) == expected


# A model that gives every key, its fields and roles too.
FULL_MODEL = {
    "name": "full", "grain": "id", "description": LONG, "data_product": "dp", "table": "s.t", "is_view": True,
    "over": "base", "fields": [
        {"column": "a", "type": "int", "roles": [
            {"kind": "dimension", "name": "d", "description": LONG, "pii": True, "label_column": "l", "type": "text"},
            {"kind": "metric", "name": "m", "agg": "sum", "description": LONG, "boolean": True,
             "extra_dimensions": ["x", LONG], "of": {"model": "o", "column": LONG}, "column": "c"},
            {"kind": "join", "to_model": "t", "to_column": "id", "cardinality": "one_to_one", "to_data_product": "crm"}]},
        {"column": "b", "roles": [{"kind": "metric", "agg": "avg", "of": {"model": "o", "column": "c"}}]},
        {"column": "c", "roles": [{"kind": "primary_key"}]}]}


# Models that give less than the one before them, in the same shapes or others. The models of a
# registry are read one after another into the same storage; what a later model leaves out must
# read as its default, never as what the earlier model held there.
@pytest.mark.parametrize("later", [
    {"name": "bare"},
    {"name": "fewer", "fields": [{"column": "a", "roles": [{"kind": "dimension"}]}]},
    {"name": "same kinds, no values", "fields": [
        {"column": "a", "roles": [{"kind": "dimension"}, {"kind": "metric", "agg": "count"}, {"kind": "join", "to_model": "t"}]},
        {"column": "b", "roles": [{"kind": "metric", "agg": "avg", "of": None}]},
        {"column": "c", "roles": []}]},
    {"name": "other kinds", "fields": [
        {"column": "a", "roles": [{"kind": "primary_key"}, {"kind": "join", "to_model": "t"}, {"kind": "metric", "agg": "min"}]},
        {"column": "b", "roles": [{"name": "late kind", "kind": "dimension"}]}]},
    ["positional", "", "", "", "", [["a", None, [["metric", None, "sum"]]]]],
    # A role's kind after another key: the model is read again the general way, into fields and
    # roles that still hold the earlier model's.
    {"name": "unusual first", "fields": [
        {"column": "a", "roles": [{"name": "late kind", "kind": "dimension"}]},
        {"column": "b", "roles": [{"kind": "metric", "agg": "sum"}]},
        {"column": "c"}]},
])
def test_a_model_keeps_nothing_of_the_one_before(semantics, flat_json, later):
    alone = view_values(read(semantics, {"models": [later]}))
    after = view_values(read(semantics, {"models": [FULL_MODEL, later, FULL_MODEL, later]}))
    assert after[1] == after[3] == alone[0]
    assert after[0] == after[2] == view_values(read(semantics, {"models": [FULL_MODEL]}))[0]
    # The flat conversion reads the models the same way.
    flat_full = json.loads(flat_json({"models": [FULL_MODEL]}))
    flat_alone = json.loads(flat_json({"models": [later]}))
    flat_after = json.loads(flat_json({"models": [FULL_MODEL, later]}))
    for part in ["models", "dimensions", "metrics"]:
        assert flat_after[part] == flat_full[part] + flat_alone[part], part
