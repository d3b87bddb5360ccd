"""Throughput of the bare JSON reader on the generated ~6 MB nested registry, with json.loads of the
same text for scale. MB/s counts input bytes (10^6 per MB); see extra_info["mb_per_s"].

The reader is reached through a private extension built beside the package (benchmarks/hooks);
build it with ./scripts/build and run:
    python3 -m pytest benchmarks/bench_json_reader.py --benchmark-only
"""
import json

import pytest
from conftest import load_hook
from registry_generator import nested_registry_text

@pytest.fixture(scope="module")
def hooks():
    return load_hook("_json_bench")


@pytest.fixture(scope="module")
def text():
    return nested_registry_text()


def run(benchmark, function, text):
    benchmark(function, text)
    benchmark.extra_info["input_mb"] = round(len(text) / 1e6, 2)
    benchmark.extra_info["mb_per_s"] = round(len(text) / 1e6 / benchmark.stats.stats.min, 1)


@pytest.mark.benchmark(group="JSON reader, 6 MB registry text")
def test_validate_tokens(benchmark, hooks, text):
    run(benchmark, hooks.validate, text)


@pytest.mark.benchmark(group="JSON reader, 6 MB registry text")
def test_parse_into_value_tree(benchmark, hooks, text):
    run(benchmark, hooks.parse, text)


@pytest.mark.benchmark(group="JSON reader, 6 MB registry text")
def test_read_registry_records(benchmark, hooks, text):
    run(benchmark, hooks.read_registry, text)


@pytest.mark.benchmark(group="JSON reader, 6 MB registry text")
def test_python_json_loads(benchmark, text):
    run(benchmark, json.loads, text)
