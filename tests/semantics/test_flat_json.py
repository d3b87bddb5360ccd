"""The flat payload: byte-exact compact JSON, and the same records through nested_to_flat."""

import json

import pytest

EMPTY = '{"models":[],"dimensions":[],"metrics":[],"joins":[]}'

ORDERS = {
    "models": [{
        "name": "orders", "description": "Orders", "data_product": "sales", "table": "t_orders",
        "fields": [
            {"column": "id", "roles": [{"kind": "primary_key"}]},
            {"column": "country", "roles": [{"kind": "dimension"}]},
            {"column": "amount", "roles": [{"kind": "metric", "name": "revenue", "agg": "sum"}]},
        ],
    }],
    "joins": [{"left": "orders", "right": "customers", "on": [["customer_id", "id"]], "cardinality": "many_to_one"}],
}

ORDERS_FLAT = (
    '{"models":[{"name":"orders","primary_key":"id","description":"Orders","data_product":"sales",'
    '"table":"t_orders","is_view":false}],'
    '"dimensions":[{"name":"country","model":"orders","column":"country","type":"string","description":"",'
    '"pii":false,"label_column":null}],'
    '"metrics":[{"name":"revenue","model":"orders","agg":"sum","column":"amount","description":"",'
    '"boolean":false,"extra_dimensions":[]}],'
    '"joins":[{"left":"orders","right":"customers","on":[["customer_id","id"]],"cardinality":"many_to_one"}]}'
)


def test_empty_registry(semantics, flat_json):
    for text in ["{}", "[]", " { } "]:
        out = flat_json(text)
        assert out == EMPTY and len(out.encode()) == 53


def test_worked_example(flat_json):
    out = flat_json(ORDERS)
    assert out == ORDERS_FLAT
    assert len(out.encode()) == 502


def one_model(**model):
    return {"models": [{"name": "m", **model}]}


@pytest.mark.parametrize("doc,fragment", [
    (one_model(is_view=True, over="orders"), '"is_view":true,"over":"orders"}'),
    (one_model(is_view=True), '"is_view":true}'),
    (one_model(fields=[{"column": "c", "roles": [{"kind": "dimension", "label_column": "country_name"}]}]),
     '"label_column":"country_name"}'),
    ({"joins": [{"left": "a", "right": "b", "on": [], "to_data_product": "billing"}]},
     '{"left":"a","right":"b","on":[],"cardinality":"many_to_one","to_data_product":"billing"}'),
    ({"joins": [{"left": "a", "right": "b", "on": [], "to_data_product": None}]},
     '{"left":"a","right":"b","on":[],"cardinality":"many_to_one"}'),
    ({"models": [{"name": "orders_view", "fields": [{"column": "total", "roles": [
        {"kind": "metric", "agg": "avg", "of": {"model": "orders", "column": "amount"}}]}]}]},
     '{"name":"total","model":"orders","agg":"avg","column":"amount","description":"","boolean":false,'
     '"extra_dimensions":[],"view":"orders_view"}'),
])
def test_optional_keys(flat_json, doc, fragment):
    assert fragment in flat_json(doc)


def test_string_escapes(flat_json):
    doc = one_model(description='line\nbreak\ttab "quote" back\\slash', table="Größe/€", data_product="\x01\x1f\x7f")
    out = flat_json(doc)
    assert r'"description":"line\nbreak\ttab \"quote\" back\\slash"' in out
    assert '"table":"Größe/€"' in out
    assert '"data_product":"\\u0001\\u001f\x7f"' in out
    assert json.loads(out)["models"][0]["description"] == doc["models"][0]["description"]


@pytest.mark.parametrize("text", ["x" * n + tail for n in (14, 15, 16, 31) for tail in ("\n", "\u00e9", "\x01")]
                         + ['a\nb\tc"d\\e\x01f\x1f\x7f/Größe/€\b\f\r'])
def test_escaped_texts_keep_their_length(semantics, flat_json, text):
    # Escapes are resolved into a buffer that grows past 15 bytes: each text keeps exactly its own
    # bytes, both read straight from the text (the model) and typed from a kept role member.
    doc = one_model(description=text, fields=[{"column": "c", "roles": [{"kind": "dimension", "description": text}]}])
    payload = json.loads(flat_json(doc))
    assert payload["models"][0]["description"] == payload["dimensions"][0]["description"] == text
    model = semantics.SemanticRegistry.from_json(json.dumps(doc)).models[0]
    assert model.description == model.fields[0].roles[0].description == text


def test_enumeration_wire_texts(semantics, flat_json):
    aggs = ["count", "count_distinct", "sum", "avg", "min", "max", "expression"]
    cards = ["one_to_one", "one_to_many", "many_to_one", "many_to_many"]
    doc = {
        "models": [{"name": "m", "fields": [{"column": a, "roles": [{"kind": "metric", "agg": a}]} for a in aggs]}],
        "joins": [{"left": "a", "right": "b", "on": [], "cardinality": c} for c in cards],
    }
    payload = json.loads(flat_json(doc))
    assert [m["agg"] for m in payload["metrics"]] == aggs
    assert [j["cardinality"] for j in payload["joins"]] == cards
    flat = semantics.nested_to_flat(json.dumps(doc))
    assert [int(m.agg) for m in flat.metrics] == list(range(7))
    assert [int(j.cardinality) for j in flat.joins] == list(range(4))


def test_objects_and_text_agree(semantics, flat_json):
    doc = {
        "models": [
            {"name": "a", "primary_key": "k", "is_view": True, "over": "b", "fields": [
                {"column": "x", "type": "int", "roles": [{"kind": "dimension", "pii": True, "label_column": "lx"},
                                                        {"kind": "metric", "agg": "max", "extra_dimensions": ["x"]}]}]},
            {"name": "b", "fields": [{"column": "y", "roles": [{"kind": "metric", "agg": "min", "boolean": True,
                                                                "of": {"model": "a", "column": "x"}}]}]},
        ],
        "joins": [{"left": "a", "right": "b", "on": [["x", "y"]], "cardinality": "one_to_one", "to_data_product": "p"}],
    }
    payload = json.loads(flat_json(doc))
    flat = semantics.nested_to_flat(json.dumps(doc))

    def model_dict(m):
        d = {k: getattr(m, k) for k in ["name", "primary_key", "description", "data_product", "table", "is_view"]}
        if m.over:
            d["over"] = m.over
        return d

    def dimension_dict(d):
        return {"name": d.name, "model": d.model, "column": d.column, "type": d.data_type,
                "description": d.description, "pii": d.pii, "label_column": d.label_column}

    def metric_dict(m):
        d = {"name": m.name, "model": m.model, "agg": None, "column": m.column, "description": m.description,
             "boolean": m.is_boolean, "extra_dimensions": m.extra_dimensions}
        if m.authoring_view:
            d["view"] = m.authoring_view
        return d

    assert [model_dict(m) for m in flat.models] == payload["models"]
    assert [dimension_dict(d) for d in flat.dimensions] == payload["dimensions"]
    assert [metric_dict(m) for m in flat.metrics] == [dict(m, agg=None) for m in payload["metrics"]]
    assert [(j.left, j.right, [list(p) for p in j.on], j.to_data_product) for j in flat.joins] == [
        (j["left"], j["right"], j["on"], j.get("to_data_product")) for j in payload["joins"]]
