"""Reading a data product's event list (100 000 events of all 22 content kinds, about 30 MB) into
its records, against json.loads of the same text (Python objects only, no checks), with the garbage
collector on and off for the peer. MB/s counts input bytes; peak memory is measured apart, in fresh
interpreters (test_peak_memory).

The reader is reached through a private extension built beside the package (benchmarks/hooks);
build it with ./scripts/build and run:
    python3 -m pytest benchmarks/bench_events.py --benchmark-only -s
"""
import gc
import json
import os
import subprocess
import sys

import pytest
from conftest import ROOT, load_hook
from events_generator import events_text

COUNT = 100_000


@pytest.fixture(scope="module")
def hooks():
    return load_hook("_dp_bench")


@pytest.fixture(scope="module")
def text():
    return events_text(COUNT)


def run(benchmark, function, text):
    result = benchmark(function, text)
    benchmark.extra_info["input_mb"] = round(len(text) / 1e6, 2)
    benchmark.extra_info["mb_per_s"] = round(len(text) / 1e6 / benchmark.stats.stats.min, 1)
    return result


@pytest.mark.benchmark(group="event list, 100 000 events")
def test_read_events(benchmark, hooks, text):
    assert run(benchmark, hooks.read_events, text) == COUNT


@pytest.mark.benchmark(group="event list, 100 000 events")
def test_json_loads_gc_on(benchmark, text):
    assert len(run(benchmark, json.loads, text)) == COUNT


@pytest.mark.benchmark(group="event list, 100 000 events")
def test_json_loads_gc_off(benchmark, text):
    gc.disable()
    try:
        assert len(run(benchmark, json.loads, text)) == COUNT
    finally:
        gc.enable()


PEAK = r"""
import sys
sys.path[:0] = [{bench!r}]
from conftest import load_hook
with open({path!r}, encoding="utf-8") as f:
    text = f.read()
reader = {reader}

def status_kb(field):
    with open("/proc/self/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith(field))

# The peak is reset to what is resident now, so that reading the file does not count.
with open("/proc/self/clear_refs", "w") as f:
    f.write("5")
before = status_kb("VmRSS:")
result = reader(text)
after = status_kb("VmHWM:")
print(len(text), before, after)
"""


def peak_growth_mb(reader, path):
    code = PEAK.format(bench=os.path.join(ROOT, "benchmarks"), path=str(path), reader=reader)
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True).stdout.split()
    size, before, after = (int(x) for x in out)
    return size / 1e6, (after - before) / 1e3


def test_peak_memory(hooks, text, tmp_path):
    # Each reader runs in a fresh interpreter that holds only the text, so that the growth of its
    # peak resident size is what reading costs.
    path = tmp_path / "events.json"
    path.write_text(text, encoding="utf-8")
    size, ours = peak_growth_mb('load_hook("_dp_bench").read_events', path)
    size, peer = peak_growth_mb("__import__('json').loads", path)
    print(f"\ninput {size:.1f} MB; peak memory growth: read_events {ours:.1f} MB, json.loads {peer:.1f} MB")
