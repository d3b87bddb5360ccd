"""render_dsl on generated manifests against black formatting the same module in-process.

Each size is a manifest whose inline models document holds N models of 50 attributes, all promised
by the output, half of them also expected by aggregate inputs. black's input is the module with
every statement on one line (the text the generator hands its formatter); both outputs must be
identical. Rounds interleave the two programs; the ratio is the median of per-round ratios.

Run: python3 -m pytest benchmarks/bench_render_dsl.py -s
"""
import ast
import gc
import itertools
import statistics
import sys
import time

import pytest
import yaml

from models_generator import generate_models

# black and the ast module walk a method chain recursively: a chain of hundreds of inputs needs more
# than the default depth.
sys.setrecursionlimit(100_000)

SIZES = [20, 200, 1000]  # models of 50 attributes: about 1 000, 10 000 and 50 000 output lines


def generate_manifest(model_count, seed=11):
    models = generate_models(model_count=model_count, attributes_per_model=50, seed=seed)
    names = [m["name"] for m in models["models"]]
    inputs = {
        f"upstream-{i}": {
            "dataProduct": f"producer-{i}",
            "output": "main",
            "expects": {"model": [{"mine": name, "upstream": name}]},
        }
        for i, name in enumerate(names[: model_count // 2])
    }
    manifest = {
        "name": "benchmark",
        "domain": "benchmarks",
        "version": "1.0.0",
        "description": "A data product of many models",
        "inputs": {"sources": inputs},
        "output": {"promises": {"model": names}, "ports": {"main": {"service": "s3", "config": {"bucket": "b"}}}},
        "models": models,
    }
    return yaml.dump(manifest, Dumper=yaml.CSafeDumper, sort_keys=False, allow_unicode=True)


def one_line_module(source):
    """The module with each statement on one line, joined as the generator joins them before
    formatting: imports, a blank line, the model statements, a blank line, the `spec` statement."""
    body = ast.parse(source).body
    imports = [ast.unparse(s) for s in body if isinstance(s, ast.ImportFrom)]
    assignments = [ast.unparse(s) for s in body if not isinstance(s, ast.ImportFrom)]
    blocks = ["\n".join(imports), "\n".join(assignments[:-1]), assignments[-1]]
    return "\n\n".join(block for block in blocks if block) + "\n"


def timed(function, *args, **kwargs):
    start = time.perf_counter()
    result = function(*args, **kwargs)
    return time.perf_counter() - start, result


@pytest.mark.parametrize("model_count", SIZES)
@pytest.mark.parametrize("collector", ["gc on", "gc off"])
def test_render_dsl_against_black(bindings, model_count, collector):
    black = pytest.importorskip("black")
    render_dsl = getattr(bindings, "render_dsl", None)
    if render_dsl is None:
        pytest.skip("render_dsl is not built")
    mode = black.Mode(target_versions={black.TargetVersion.PY310}, line_length=88)
    manifest = generate_manifest(model_count)
    ours = render_dsl(manifest)
    unformatted = one_line_module(ours)
    assert black.format_str(unformatted, mode=mode) == ours

    rounds = 5 if model_count < 1000 else 1
    ratios, our_times, black_times = [], [], []
    if collector == "gc off":
        gc.disable()
    try:
        for _ in range(rounds):
            ours_time, _ = timed(render_dsl, manifest)
            black_time, _ = timed(black.format_str, unformatted, mode=mode)
            our_times.append(ours_time)
            black_times.append(black_time)
            ratios.append(black_time / ours_time)
    finally:
        gc.enable()
    print(
        f"\n{model_count} models, {ours.count(chr(10))} lines, {len(manifest) / 1e6:.2f} MB manifest, {collector}: "
        f"render_dsl {statistics.median(our_times) * 1e3:.1f} ms, black {statistics.median(black_times) * 1e3:.0f} ms, "
        f"ratio {statistics.median(ratios):.0f}x"
    )


def test_many_names_of_one_base(bindings):
    """16 384 model names that all turn into one variable base against as many distinct ones: each
    base keeps its next free suffix, so the two should cost about the same (searching every suffix
    from _2 again made the shared case about a hundred times slower)."""
    def manifest(names):
        return "name: o\ndomain: d\nversion: 1.0.0\noutput: {promises: {model: [" + ", ".join(names) + "]}}\n"

    shared = manifest("m" + "".join(s + "x" for s in seps) for seps in itertools.product("-_", repeat=14))
    distinct = manifest("m" + "".join("_" + c for c in cs) for cs in itertools.product("xy", repeat=14))
    ratios = []
    for _ in range(5):
        shared_time, _ = timed(bindings.render_dsl, shared)
        distinct_time, _ = timed(bindings.render_dsl, distinct)
        ratios.append(shared_time / distinct_time)
    print(f"\n16 384 names of one base / of distinct bases: {statistics.median(ratios):.2f}x the time")
