import os
import subprocess
import sys
import threading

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


@pytest.fixture
def fifo():
    """Makes FIFOs: `fifo(path)` creates one at `path`. A reader that blocks on one (in the open,
    waiting for a writer, or in a read) is released after a few seconds by a writer that opens it and
    leaves at once, so that the reader sees an empty file: a reader that waits on a FIFO fails its
    test instead of hanging the run."""
    made = []
    stop = threading.Event()

    def release_blocked_readers():
        if stop.wait(5):
            return
        while not stop.wait(0.1):
            for path in made:
                try:
                    # Without a reader waiting, a non-blocking open for writing fails at once.
                    os.close(os.open(path, os.O_WRONLY | os.O_NONBLOCK))
                except OSError:
                    pass

    guard = threading.Thread(target=release_blocked_readers, daemon=True)
    guard.start()

    def make(path):
        os.mkfifo(path)
        made.append(str(path))
        return path

    yield make
    stop.set()
    guard.join()
