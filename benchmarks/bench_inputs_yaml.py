"""Reading a manifest's `inputs` section of mixed inputs (about 1 MB at 2 000 inputs), against
PyYAML's C loader building a plain dict from the same text, at 0.1x, 1x and 10x that size.

Every input is buffered whole and tried as an upstream output, then as a source-aligned input;
the time must still grow linearly with the size of the text.

Run: python3 -m pytest benchmarks/bench_inputs_yaml.py --benchmark-only
or:  python3 benchmarks/bench_inputs_yaml.py   (one interleaved run, ratios printed)
"""
import gc
import random
import time

import pytest
import yaml


def generate_inputs(count=2000, seed=11):
    """An inputs section: upstream outputs with expectations and contracts, and source-aligned
    inputs with configuration, expectations and data triggers, in about equal numbers."""
    rng = random.Random(seed)
    sources = {}
    for i in range(count):
        contracts = [
            {"name": f"check-{i}", "description": "rows are unique " * rng.randint(1, 3), "model": f"model-{i % 50}",
             "source": f"contracts/check_{i}.py", "computeService": f"spark-{i % 7}"},
            {"dataQualityTool": "soda", "models": [f"model-{i % 50}", f"model-{(i + 1) % 50}"],
             "sources": [f"checks/{i}.yml"], "computeService": {"driver": "spark", "config": {"cores": 4}}},
        ]
        if i % 2 == 0:
            sources[f"upstream_{i}"] = {
                "dataProduct": f"orders-{i % 97}",
                "output": f"port-{i % 5}",
                "version": str(rng.randint(1, 9)),
                "expects": {"model": [{"mine": f"model-{i % 50}", "upstream": f"up-{i % 40}"}], "validation": contracts},
            }
        else:
            sources[f"source_{i}"] = {
                "config": {"schema": f"raw_{i % 13}", "target-tables": [{"model": f"model-{i % 50}", "target": f"t_{i}"}],
                           "attributes": {"owner": "data-team", "pii": False, "retention": rng.randint(1, 365)}},
                "expects": {"model": [{"model": f"model-{i % 50}", "source": f"db.schema.table_{i}"}], "validation": contracts[:1]},
                "service": f"postgres-{i % 3}",
                "triggers": [{"kind": "data-changed", "service": f"watcher-{i % 4}", "config": {"target-table": f"t_{i}"},
                              "metadata": {"name": f"trigger-{i}"}}],
            }
    return {"sources": sources, "triggers": [{"cronSchedule": "0 * * * *", "metadata": {"name": "hourly"}}]}


def inputs_text(count):
    return yaml.dump(generate_inputs(count), Dumper=yaml.CSafeDumper, sort_keys=False, allow_unicode=True)


@pytest.fixture(scope="module")
def hook():
    from conftest import load_hook

    return load_hook("_inputs_bench")


@pytest.fixture(scope="module")
def text():
    t = inputs_text(2000)
    assert 700_000 < len(t) < 1_600_000, len(t)
    return t


def test_read_inputs(benchmark, hook, text):
    assert benchmark(hook.read_inputs, text) == 2000


def test_read_inputs_to_python(benchmark, hook, text):
    benchmark(hook.read_inputs_object, text)


def test_pyyaml_c_loader(benchmark, text):
    benchmark(yaml.load, text, Loader=yaml.CSafeLoader)


def best_of(fn, rounds):
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    import os
    import sys

    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from conftest import load_hook

    hook = load_hook("_inputs_bench")
    for scale, rounds in ((0.1, 30), (1, 10), (10, 3)):
        count = int(2000 * scale)
        t = inputs_text(count)
        assert hook.read_inputs(t) == count
        for gc_on in (True, False):
            (gc.enable if gc_on else gc.disable)()
            ours = peer = float("inf")
            for _ in range(rounds):  # interleaved rounds
                ours = min(ours, best_of(lambda: hook.read_inputs(t), 1))
                peer = min(peer, best_of(lambda: yaml.load(t, Loader=yaml.CSafeLoader), 1))
            gc.enable()
            print(f"{count:6d} inputs {len(t) / 1e6:6.2f} MB gc={'on ' if gc_on else 'off'} "
                  f"ours {ours * 1e3:8.2f} ms  pyyaml-c {peer * 1e3:8.2f} ms  ratio {peer / ours:6.1f}x  "
                  f"ours {len(t) / ours / 1e6:6.1f} MB/s")


if __name__ == "__main__":
    main()
