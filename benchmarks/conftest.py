import glob
import importlib.util
import os

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def load_hook(name):
    """Loads a private benchmark extension from the build tree (built by ./scripts/build)."""
    candidates = sorted(glob.glob(os.path.join(ROOT, "build", "*", "benchmarks", "hooks", f"{name}*.so")))
    if not candidates:
        pytest.skip("the benchmark hooks are not built (run ./scripts/build)")
    spec = importlib.util.spec_from_file_location(name, candidates[-1])
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.fixture(scope="session")
def bindings():
    import kvt.core._bindings as module

    return module
