"""nested_to_flat_json against the obvious Python program on a ~6 MB registry (1 000 models,
100 000 field roles): json.loads, a dict-walking flatten, json.dumps.

Run: python3 -m pytest benchmarks/bench_semantics.py --benchmark-only
"""

import json

import pytest
from registry_generator import nested_registry_text


@pytest.fixture(scope="module")
def semantics(bindings):
    import kvt.core.semantics as module

    return module


def flatten_in_python(text):
    registry = json.loads(text)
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
    payload = {"models": models, "dimensions": dimensions, "metrics": metrics, "joins": joins}
    return json.dumps(payload, separators=(",", ":"), ensure_ascii=False)


@pytest.fixture(scope="module")
def registry_text(semantics):
    text = nested_registry_text()
    # Both programs must produce the same payload for the comparison to mean anything.
    assert semantics.nested_to_flat_json(text) == flatten_in_python(text)
    return text


@pytest.mark.benchmark(group="nested_to_flat_json, 5 MB registry")
def test_kvt_nested_to_flat_json(benchmark, semantics, registry_text):
    benchmark.extra_info["input_mb"] = len(registry_text) / 1e6
    benchmark(semantics.nested_to_flat_json, registry_text)


@pytest.mark.benchmark(group="nested_to_flat_json, 5 MB registry")
def test_python_loads_flatten_dumps(benchmark, registry_text):
    benchmark.extra_info["input_mb"] = len(registry_text) / 1e6
    benchmark(flatten_in_python, registry_text)


@pytest.mark.benchmark(group="nested_to_flat objects, 5 MB registry")
def test_kvt_nested_to_flat(benchmark, semantics, registry_text):
    benchmark(semantics.nested_to_flat, registry_text)
