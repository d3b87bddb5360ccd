"""Reading a wire model of 1 000 fields from JSON text into a CoreModel, against json.loads of the
same text (what a Python reader would have to do before building anything).

The package reads wire models from JSON only inside the execution contexts, so the reader is
reached through a private extension built beside the package (benchmarks/hooks); build it with
./scripts/build and run:
    python3 -m pytest benchmarks/bench_wire_model.py --benchmark-only
"""
import json

import pytest
from conftest import load_hook


@pytest.fixture(scope="module")
def hooks():
    return load_hook("_wire_bench")


def _field(i):
    field = {"name": f"column_{i:04d}", "description": None, "metadata": None, "constraints": None}
    kind = i % 10
    if kind < 5:
        field["data_type"] = ["int64", "utf8", "float64", "bool", "date32"][kind]
    elif kind == 5:
        field["data_type"] = {"timestamp": {"unit": "us", "timezone": "UTC"}}
    elif kind == 6:
        field["data_type"] = {"decimal128": {"precision": 38, "scale": 9}}
    elif kind == 7:
        element = {"name": "item", "data_type": "int32", "description": None, "metadata": None, "constraints": None}
        field["data_type"] = {"list": {"value-type": element}}
    elif kind == 8:
        field["description"] = f"The column number {i}, described at some length for realism."
        field["metadata"] = {"source": "warehouse", "pii": "false", "owner": "team-data"}
        field["data_type"] = "large_utf8"
    else:
        field["constraints"] = {"min": "0", "max": "100", "nullable": False}
        field["data_type"] = "uint16"
    return field


@pytest.fixture(scope="module")
def text():
    model = {
        "name": "orders",
        "description": "A wide model for the benchmark.",
        "fields": [_field(i) for i in range(1000)],
        "sampling": {"method": "head", "limit": 1000},
    }
    return json.dumps(model)


def test_json_loads(benchmark, text):
    benchmark(json.loads, text)


def test_read_core_model(benchmark, hooks, text):
    model = benchmark(hooks.read_core_model, text)
    assert len(model.fields) == 1000


def test_read_core_model_via_value(benchmark, hooks, text):
    benchmark(hooks.read_core_model_via_value, text)


def test_read_core_model_and_fields(benchmark, hooks, text):
    # Everything a caller gets as Python objects: the model and its 1 000 field dicts.
    benchmark(lambda: hooks.read_core_model(text).fields)
