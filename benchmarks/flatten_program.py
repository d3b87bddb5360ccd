"""The obvious Python program for nested_to_flat_json: load the nested registry, walk the dicts
into the flat payload, dump it. Written once and run over the standard json module and over orjson."""
import json

try:
    import orjson
except ImportError:  # orjson is a benchmark peer only
    orjson = None


def flatten_payload(registry):
    """The flat payload of a nested registry, as dicts and lists."""
    models, dimensions, metrics = [], [], []
    for m in registry.get("models", []):
        model_name = m["name"]
        primary_key_columns = []
        for f in m.get("fields", []):
            column = f["column"]
            for r in f.get("roles", []):
                kind = r["kind"]
                if kind == "dimension":
                    data_type = r.get("type")
                    if data_type is None:
                        data_type = f.get("type")
                    dimensions.append({
                        "name": r["name"] if r.get("name") is not None else column,
                        "model": model_name, "column": column,
                        "type": data_type if data_type is not None else "string",
                        "description": r.get("description", ""), "pii": r.get("pii", False),
                        "label_column": r.get("label_column"),
                    })
                elif kind == "metric":
                    of = r.get("of")
                    if of is not None:
                        home, home_column = of["model"], of["column"]
                    else:
                        home = model_name
                        home_column = r["column"] if r.get("column") is not None else column
                    metric = {
                        "name": r["name"] if r.get("name") is not None else column,
                        "model": home, "agg": r["agg"], "column": home_column,
                        "description": r.get("description", ""), "boolean": r.get("boolean", False),
                        "extra_dimensions": list(r.get("extra_dimensions", [])),
                    }
                    if home != model_name:
                        metric["view"] = model_name
                    metrics.append(metric)
                elif kind in ("primary_key", "grain"):
                    primary_key_columns.append(column)
        model = {
            "name": model_name,
            "primary_key": m.get("primary_key") or m.get("grain") or ",".join(primary_key_columns),
            "description": m.get("description", ""), "data_product": m.get("data_product", ""),
            "table": m.get("table", ""), "is_view": m.get("is_view", False),
        }
        if m.get("over"):
            model["over"] = m["over"]
        models.append(model)
    joins = []
    for j in registry.get("joins", []):
        join = {"left": j["left"], "right": j["right"], "on": j["on"], "cardinality": j.get("cardinality", "many_to_one")}
        if j.get("to_data_product") is not None:
            join["to_data_product"] = j["to_data_product"]
        joins.append(join)
    return {"models": models, "dimensions": dimensions, "metrics": metrics, "joins": joins}


def flatten_with_json(text):
    return json.dumps(flatten_payload(json.loads(text)), separators=(",", ":"), ensure_ascii=False)


def flatten_with_orjson(text):
    # orjson writes UTF-8 bytes: the same text, handed over as its users get it.
    return orjson.dumps(flatten_payload(orjson.loads(text)))
