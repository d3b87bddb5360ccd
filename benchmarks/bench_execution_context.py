"""ExecutionContext.from_json on a context of about 1 MB (many inputs and output ports, each with
its models), against json.loads of the same text (what a Python reader would do before building
anything).

Run: python3 -m pytest benchmarks/bench_execution_context.py --benchmark-only
or, for interleaved rounds with the garbage collector on and off and the peak memory of each side
measured in a fresh process: python3 benchmarks/bench_execution_context.py
"""
import gc
import json
import os
import subprocess
import sys
import time

import pytest


def _field(i):
    field = {"name": f"column_{i:03d}", "data_type": ["int64", "utf8", "float64", "bool"][i % 4],
             "description": None, "metadata": None, "constraints": None}
    if i % 5 == 0:
        field["description"] = f"Column {i}, described at some length for realism."
    return field


def _context(kind, i):
    models = [{"model": {"name": f"{kind}_{i}_model_{m}", "description": None,
                         "fields": [_field(f) for f in range(12)], "sampling": None}, "encryption": None}
              for m in range(3)]
    return {"type_hint": "snowflake", "models": models,
            "data": {"account": "acme", "warehouse": f"wh_{i}", "database": "analytics", "schema": f"s_{i}",
                     "role": "reader", "options": {"retries": 3, "timeout": 30, "tags": ["a", "b"]}}}


def context_text(target_bytes=1_000_000):
    inputs, ports = [], []
    i = 0
    while True:
        inputs.append({"name": f"input_{i}", "context": _context("in", i),
                       "upstream": {"type": "dataProduct", "data_product": f"upstream_{i}//prod", "service": "svc"},
                       "attributes": {"region": "eu", "tier": i % 3, "public": True}})
        ports.append({"name": f"port_{i}", "context": _context("out", i), "service": "svc"})
        i += 1
        doc = {"data_product": "orders//prod", "connection_settings": {"url": "https://kvt.example", "token": "t"},
               "inputs": inputs, "output_ports": ports,
               "compute_driver": {"name": "spark", "version": "3.5", "data": {"cores": 8}},
               "params": {"run": "daily"}, "prior_provision_state": {}, "prior_transform_state": {}}
        if i % 8 == 0:
            text = json.dumps(doc)
            if len(text) >= target_bytes:
                return text


@pytest.fixture(scope="module")
def text():
    return context_text()


def test_json_loads(benchmark, text):
    benchmark(json.loads, text)


def test_execution_context_from_json(benchmark, bindings, text):
    ctx = benchmark(bindings.ExecutionContext.from_json, text)
    assert len(ctx.inputs) > 100


_PEAK = """
import gc, json, sys
sys.path.insert(0, {here!r})
from bench_execution_context import context_text
import kvt.core._bindings as b
text = context_text()
gc.collect()
def status(key):
    for line in open("/proc/self/status"):
        if line.startswith(key):
            return int(line.split()[1])
open("/proc/self/clear_refs", "w").write("5")
before = status("VmRSS:")
keep = {call}
print(status("VmHWM:") - before)
"""


def peak_kib(call):
    here = os.path.dirname(os.path.abspath(__file__))
    out = subprocess.run([sys.executable, "-c", _PEAK.format(here=here, call=call)], capture_output=True, text=True)
    return int(out.stdout.strip().splitlines()[-1])


def main():
    import kvt.core._bindings as b

    text = context_text()
    rounds = 30
    for gc_on in (True, False):
        (gc.enable if gc_on else gc.disable)()
        ours, theirs = [], []
        for _ in range(rounds):
            t0 = time.perf_counter()
            b.ExecutionContext.from_json(text)
            t1 = time.perf_counter()
            json.loads(text)
            t2 = time.perf_counter()
            ours.append(t1 - t0)
            theirs.append(t2 - t1)
        o, t = min(ours), min(theirs)
        print(f"gc {'on ' if gc_on else 'off'}: from_json {o * 1e3:.2f} ms, json.loads {t * 1e3:.2f} ms, "
              f"ratio {o / t:.2f} ({len(text) / 1e6:.2f} MB)")
    gc.enable()
    print(f"peak memory above the text: from_json {peak_kib('b.ExecutionContext.from_json(text)')} KiB, "
          f"json.loads {peak_kib('json.loads(text)')} KiB")


if __name__ == "__main__":
    main()
