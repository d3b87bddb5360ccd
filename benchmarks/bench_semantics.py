"""nested_to_flat_json against the obvious Python program on a ~6 MB registry (1 000 models,
100 000 field roles): json.loads, a dict-walking flatten, json.dumps.

Run: python3 -m pytest benchmarks/bench_semantics.py --benchmark-only
"""

import pytest
from flatten_program import flatten_with_json as flatten_in_python
from registry_generator import nested_registry_text


@pytest.fixture(scope="module")
def semantics(bindings):
    import kvt.core.semantics as module

    return module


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
