"""The one conversion from the nested to the flat shape."""

import json


def flatten(semantics, doc):
    return semantics.nested_to_flat(json.dumps(doc))


def fields(*fs, **model):
    return {"models": [{"name": model.pop("name", "m"), "fields": list(fs), **model}]}


def test_empty(semantics):
    flat = flatten(semantics, {})
    assert (flat.models, flat.dimensions, flat.metrics, flat.joins) == ([], [], [], [])


def test_primary_keys(semantics):
    pk = {"kind": "primary_key"}
    assert flatten(semantics, {"models": [{"name": "m"}]}).models[0].primary_key == ""
    assert flatten(semantics, {"models": [{"name": "m", "primary_key": "k"}]}).models[0].primary_key == "k"
    two = fields({"column": "id", "roles": [pk]}, {"column": "tenant", "roles": [{"kind": "grain"}]})
    assert flatten(semantics, two).models[0].primary_key == "id,tenant"
    two["models"][0]["primary_key"] = "order_id"
    assert flatten(semantics, two).models[0].primary_key == "order_id"
    assert flatten(semantics, fields({"column": "id", "roles": [pk, pk]})).models[0].primary_key == "id,id"


def test_dimension_fallbacks(semantics):
    def dim(role, **field):
        return flatten(semantics, fields({"column": "country", "roles": [role], **field})).dimensions[0]

    d = dim({"kind": "dimension"})
    assert (d.name, d.model, d.column, d.data_type, d.label_column) == ("country", "m", "country", "string", None)
    assert dim({"kind": "dimension"}, type="int").data_type == "int"
    assert dim({"kind": "dimension", "type": "text"}, type="int").data_type == "text"
    assert dim({"kind": "dimension", "name": "", "type": ""}, type="int").name == ""
    assert dim({"kind": "dimension", "type": ""}, type="int").data_type == ""
    assert dim({"kind": "dimension"}, type="").data_type == ""


def test_metric_homes(semantics):
    def metric(role, model="orders_view"):
        return flatten(semantics, fields({"column": "total", "roles": [role]}, name=model)).metrics[0]

    m = metric({"kind": "metric", "agg": "sum", "of": {"model": "orders", "column": "amount"}})
    assert (m.name, m.model, m.column, m.authoring_view) == ("total", "orders", "amount", "orders_view")
    m = metric({"kind": "metric", "agg": "sum", "of": {"model": "orders_view", "column": "amount"}})
    assert m.authoring_view == ""
    m = metric({"kind": "metric", "agg": "sum", "of": {"model": "Orders", "column": "amount"}}, model="orders")
    assert m.authoring_view == "orders"
    m = metric({"kind": "metric", "agg": "sum", "of": {"model": "orders", "column": "amount"}, "column": "other"})
    assert m.column == "amount"
    m = metric({"kind": "metric", "agg": "sum", "column": "other"})
    assert (m.model, m.column, m.authoring_view) == ("orders_view", "other", "")
    m = metric({"kind": "metric", "agg": "sum"})
    assert (m.model, m.column, m.authoring_view, m.name) == ("orders_view", "total", "", "total")


def test_join_roles_add_nothing_and_joins_pass_through(semantics):
    joins = [{"left": "a", "right": "b", "on": [["x", "y"]], "cardinality": "one_to_many", "to_data_product": "p"}]
    flat = flatten(semantics, {**fields({"column": "c", "roles": [{"kind": "join", "to_model": "z"}]}), "joins": joins})
    assert (flat.dimensions, flat.metrics) == ([], [])
    (j,) = flat.joins
    assert (j.left, j.right, j.on, int(j.cardinality), j.to_data_product) == ("a", "b", [("x", "y")], 1, "p")


def test_order_is_model_then_field_then_role(semantics):
    doc = {"models": [
        {"name": "m1", "fields": [
            {"column": "a", "roles": [{"kind": "dimension"}, {"kind": "metric", "agg": "sum"}, {"kind": "dimension", "name": "a2"}]},
            {"column": "b", "roles": [{"kind": "metric", "agg": "count"}]}]},
        {"name": "m2", "fields": [{"column": "c", "roles": [{"kind": "dimension"}, {"kind": "metric", "agg": "avg"}]}]},
    ]}
    flat = flatten(semantics, doc)
    assert [(d.model, d.name) for d in flat.dimensions] == [("m1", "a"), ("m1", "a2"), ("m2", "c")]
    assert [(m.model, m.name) for m in flat.metrics] == [("m1", "a"), ("m1", "b"), ("m2", "c")]
    # Names are not deduplicated.
    dup = flatten(semantics, fields({"column": "x", "roles": [{"kind": "dimension"}, {"kind": "dimension"}]}))
    assert [d.name for d in dup.dimensions] == ["x", "x"]


# A field's type is the type of every dimension role of that field that gives none of its own: the
# field keeps it for the dimensions after the first, whichever way the registry is flattened.
TYPED_FIELD = fields({"column": "amount", "type": "decimal", "roles": [
    {"kind": "dimension"},
    {"kind": "metric", "agg": "sum"},
    {"kind": "dimension", "name": "amount_band"},
    {"kind": "dimension", "name": "amount_text", "type": "text"},
    {"kind": "dimension", "name": "amount_again"},
]})


def test_field_type_reaches_every_dimension_of_the_field(semantics, flat_json):
    flat = flatten(semantics, TYPED_FIELD)
    assert [(d.name, d.data_type) for d in flat.dimensions] == [
        ("amount", "decimal"), ("amount_band", "decimal"), ("amount_text", "text"), ("amount_again", "decimal")]
    assert flat_json(TYPED_FIELD) == (
        '{"models":[{"name":"m","primary_key":"","description":"","data_product":"","table":"","is_view":false}],'
        '"dimensions":['
        '{"name":"amount","model":"m","column":"amount","type":"decimal","description":"","pii":false,'
        '"label_column":null},'
        '{"name":"amount_band","model":"m","column":"amount","type":"decimal","description":"","pii":false,'
        '"label_column":null},'
        '{"name":"amount_text","model":"m","column":"amount","type":"text","description":"","pii":false,'
        '"label_column":null},'
        '{"name":"amount_again","model":"m","column":"amount","type":"decimal","description":"","pii":false,'
        '"label_column":null}],'
        '"metrics":[{"name":"amount","model":"m","agg":"sum","column":"amount","description":"","boolean":false,'
        '"extra_dimensions":[]}],"joins":[]}'
    )
