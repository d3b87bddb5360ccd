import os
import subprocess
import sys

import pytest


def run_python(code, **kwargs):
    """Runs `code` in a fresh interpreter; returns the CompletedProcess with bytes output."""
    env = dict(os.environ)
    env.pop("PYTHONSTARTUP", None)
    return subprocess.run([sys.executable, "-c", code], capture_output=True, env=env, timeout=120, **kwargs)


@pytest.fixture(scope="session")
def bindings():
    import kvt.core._bindings as module

    return module


@pytest.fixture(scope="session")
def yaml_schemas(bindings):
    import kvt.core.yaml_schemas as module

    return module
