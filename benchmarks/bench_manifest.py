"""Reading and checking a whole manifest (about 1 MB: 50 ports, 200 models, contracts, triggers,
executors) against PyYAML's C loader building a plain dict from the same text, and writing it back
(Manifest.to_yaml) against PyYAML's C dumper of that dict, at 0.1x, 1x and 10x the size.

Run: python3 -m pytest benchmarks/bench_manifest.py --benchmark-only
or:  python3 benchmarks/bench_manifest.py   (one interleaved run, ratios and peak memory printed)
"""
import gc
import random
import time
import tracemalloc

import pytest
import yaml


def generate_manifest(scale=1.0, seed=12):
    rng = random.Random(seed)
    n_models = max(2, int(200 * scale))
    n_ports = max(1, int(50 * scale))
    n_exec = max(1, int(20 * scale))
    models = []
    for i in range(n_models):
        attributes = {}
        for j in range(rng.randint(18, 36)):
            attributes[f"attr_{j}"] = {
                "data-type": rng.choice(["string", "int64", "float64", "bool"]),
                "description": "an attribute of the model " * rng.randint(1, 3),
                "constraints": {"nullable": rng.random() < 0.5},
            }
        models.append({"name": f"model-{i}", "description": f"Model {i}", "attributes": attributes})
    contracts = [
        {"name": "unique", "description": "rows are unique", "model": "model-0", "source": "contracts/u.py",
         "computeService": "spark"},
        {"dataQualityTool": "soda", "models": ["model-0", "model-1"], "sources": ["checks/a.yml"],
         "computeService": {"driver": "spark", "config": {"cores": 4}}},
    ]
    per_port = n_models // n_ports
    ports = {}
    for p in range(n_ports):
        ports[f"port-{p}"] = {
            "service": f"pg-{p % 3}",
            "config": {"schema": f"s{p}", "retention": rng.randint(1, 90)},
            "models": [{"url": f"model-{m}"} for m in range(p * per_port, (p + 1) * per_port)],
            "promises": {"model": [f"model-{p * per_port}"], "validation": contracts},
            "approval": {"service": "approvals", "auto_approve": False},
        }
    owned = [f"model-{m}" for m in range(n_ports * per_port)]
    executors = []
    for e in range(n_exec):
        executors.append({"name": f"exec-{e}", "models": owned[e::n_exec],
                          "executor": {"driver": "spark", "service": "spark", "config": {"cores": 2}}})
    sources = {}
    for i in range(max(1, int(40 * scale))):
        if i % 2:
            sources[f"up-{i}"] = {"dataProduct": f"dp-{i}", "output": "main", "version": "3",
                                  "expects": {"validation": contracts}}
        else:
            sources[f"raw-{i}"] = {"service": "pg", "config": {"schema": "raw"},
                                   "triggers": [{"kind": "data-changed", "service": "w", "config": {"target-table": "t"}}]}
    return {
        "name": "orders", "domain": "sales", "version": "1.0.0", "description": "Orders of the shop",
        "executors": executors, "orchestration": {"max-parallelism": 4},
        "inputs": {"sources": sources, "triggers": [{"cronSchedule": "0 * * * *"}]},
        "models": {"api-version": "v1", "models": models},
        "output": {"ports": ports},
        "user-functions": [{"name": "f", "source": "f.py"}],
    }


def manifest_text(scale):
    return yaml.dump(generate_manifest(scale), Dumper=yaml.CSafeDumper, sort_keys=False, allow_unicode=True)


@pytest.fixture(scope="module")
def hook():
    from conftest import load_hook

    return load_hook("_manifest_bench")


@pytest.fixture(scope="module")
def text():
    t = manifest_text(1)
    assert 600_000 < len(t) < 2_000_000, len(t)
    return t


def test_read_and_check(benchmark, hook, text):
    assert benchmark(hook.read_manifest, text) == 50


def test_pyyaml_c_loader(benchmark, text):
    benchmark(yaml.load, text, Loader=yaml.CSafeLoader)


def test_to_yaml(benchmark, hook, text):
    benchmark(hook.manifest_object(text).to_yaml)


def test_pyyaml_c_dumper(benchmark, text):
    d = yaml.load(text, Loader=yaml.CSafeLoader)
    benchmark(yaml.dump, d, Dumper=yaml.CSafeDumper, sort_keys=False, allow_unicode=True)


def best(fn):
    start = time.perf_counter()
    fn()
    return time.perf_counter() - start


def peak_of(fn):
    tracemalloc.start()
    fn()
    peak = tracemalloc.get_traced_memory()[1]
    tracemalloc.stop()
    return peak


def main():
    import os
    import sys

    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from conftest import load_hook

    hook = load_hook("_manifest_bench")
    for scale, rounds in ((0.1, 20), (1, 6), (10, 2)):
        t = manifest_text(scale)
        obj = hook.manifest_object(t)
        d = yaml.load(t, Loader=yaml.CSafeLoader)
        for gc_on in (True, False):
            (gc.enable if gc_on else gc.disable)()
            r = [float("inf")] * 4
            for _ in range(rounds):  # interleaved rounds
                r[0] = min(r[0], best(lambda: hook.read_manifest(t)))
                r[1] = min(r[1], best(lambda: yaml.load(t, Loader=yaml.CSafeLoader)))
                r[2] = min(r[2], best(obj.to_yaml))
                r[3] = min(r[3], best(lambda: yaml.dump(d, Dumper=yaml.CSafeDumper, sort_keys=False, allow_unicode=True)))
            gc.enable()
            print(f"{len(t) / 1e6:6.2f} MB gc={'on ' if gc_on else 'off'} read+check {r[0] * 1e3:8.2f} ms "
                  f"pyyaml-c load {r[1] * 1e3:8.2f} ms ({r[1] / r[0]:5.1f}x)  to_yaml {r[2] * 1e3:8.2f} ms "
                  f"pyyaml-c dump {r[3] * 1e3:8.2f} ms ({r[3] / r[2]:5.1f}x)")
        # Python-side allocations only: the native reader's memory is measured by RSS in the report.
        print(f"{len(t) / 1e6:6.2f} MB peak traced memory: to_dict {peak_of(obj.to_dict) / 1e6:.1f} MB, "
              f"pyyaml-c load {peak_of(lambda: yaml.load(t, Loader=yaml.CSafeLoader)) / 1e6:.1f} MB")


if __name__ == "__main__":
    main()
