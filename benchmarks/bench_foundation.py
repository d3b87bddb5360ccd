"""Import time and the cost of the binding layer's basic operations, against pure Python; the
conversion of a large free-form Python value, against the JSON writers a user would pick for it.

Run: python3 -m pytest benchmarks/bench_foundation.py --benchmark-only
"""
import subprocess
import sys

import pytest


class PurePythonSecret:
    __slots__ = ("_value",)

    def __init__(self, value):
        if not isinstance(value, str):
            raise TypeError("value must be a str")
        self._value = value

    @property
    def value(self):
        return self._value

    def __repr__(self):
        return "********"


def _import_seconds(module, runs=15):
    code = (
        "import time; t = time.perf_counter(); import {m}; "
        "import sys; sys.stderr.write(repr(time.perf_counter() - t))"
    ).format(m=module)
    samples = []
    for _ in range(runs):
        out = subprocess.run([sys.executable, "-c", code], capture_output=True, check=True)
        samples.append(float(out.stderr))
    return min(samples)


@pytest.mark.parametrize("module", ["kvt.core._bindings", "pydantic_core"])
def test_import_time(benchmark, module):
    pytest.importorskip(module.split(".")[0])
    seconds = benchmark.pedantic(_import_seconds, args=(module,), rounds=1, iterations=1)
    benchmark.extra_info["best_import_ms"] = round(seconds * 1000, 3)
    print(f"\nimport {module}: {seconds * 1000:.3f} ms (best of 15 fresh interpreters)")


def _many(benchmark, fn):
    # Nanosecond-scale calls: fixed, large iteration counts keep the timer's own cost out of the
    # figure (automatic calibration sometimes settles on one call per round).
    benchmark.pedantic(fn, iterations=20000, rounds=50, warmup_rounds=2)


def test_property_read_native(benchmark, bindings):
    secret = bindings.SecretString("abc")
    _many(benchmark, lambda: secret.value)


def test_property_read_pure_python(benchmark):
    secret = PurePythonSecret("abc")
    _many(benchmark, lambda: secret.value)


def test_constructor_native(benchmark, bindings):
    cls = bindings.SecretString
    _many(benchmark, lambda: cls("abc"))


def test_constructor_pure_python(benchmark):
    _many(benchmark, lambda: PurePythonSecret("abc"))


def free_form_value(rows=200_000):
    """A large free-form value of the kinds a configuration holds (no floats: OpaqueConfig refuses
    them): rows of small int lists beside records of str, int, bool and None."""
    return {
        "rows": [[i, i + 1, i + 2] for i in range(rows)],
        "records": [{"id": i, "name": f"item_{i}", "active": i % 2 == 0, "owner": None, "tags": ["a", "b"]}
                    for i in range(rows // 4)],
    }


@pytest.fixture(scope="module")
def free_form():
    return free_form_value()


def test_free_form_opaque_config(benchmark, bindings, free_form):
    import kvt.core.yaml_schemas as schemas

    pairs = list(free_form.items())
    benchmark(schemas.OpaqueConfig, pairs)


def test_free_form_context_data(benchmark, bindings, free_form):
    benchmark(bindings.ContextData, "x", free_form, [])


@pytest.mark.parametrize("peer, encode", [("orjson", "dumps"), ("msgspec", "json.encode")])
def test_free_form_peer(benchmark, free_form, peer, encode):
    module = pytest.importorskip(peer)
    function = module
    for name in encode.split("."):
        function = getattr(function, name)
    benchmark.extra_info["peer"] = f"{peer} {module.__version__}"
    benchmark(function, free_form)
