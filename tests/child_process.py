"""Running code in a fresh interpreter: its output, and the peak memory a call takes there.

Test modules import these by this module's own name: every test folder has a conftest module, and
`from conftest import` would take whichever of them was imported first."""

import json
import os
import subprocess
import sys


def run_python(code, **kwargs):
    """Runs `code` in a fresh interpreter; returns the CompletedProcess with bytes output."""
    env = dict(os.environ)
    env.pop("PYTHONSTARTUP", None)
    return subprocess.run([sys.executable, "-c", code], capture_output=True, env=env, timeout=120, **kwargs)


PEAK_MEMORY_CHILD = r"""
import ctypes, gc, json, sys
def status(key):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) * 1024
scope = {}
exec(sys.stdin.read(), scope)
call = scope["call"]
call(scope["warm_up"])  # lazy imports, class creation and caches do not count
gc.collect()
ctypes.CDLL("libc.so.6").malloc_trim(0)
base = status("VmRSS")
with open("/proc/self/clear_refs", "w") as f:
    f.write("5")  # restarts the peak mark (VmHWM) from the present resident size
try:
    call(scope["subject"])
    outcome = "ok"
except Exception as e:
    outcome = f"{type(e).__name__}: {e}"[:300]
print(json.dumps([status("VmHWM") - base, outcome]))
"""


def peak_memory(code):
    """Runs `code` in a fresh interpreter: it defines `call(x)`, `warm_up` and `subject`. Returns the
    peak resident memory that `call(subject)` took above what the process held before it (in
    bytes), and how the call ended ("ok" or the exception's type and text). Linux only."""
    result = run_python(PEAK_MEMORY_CHILD, input=code.encode())
    assert result.returncode == 0, result.stderr.decode()[-2000:]
    peak, outcome = json.loads(result.stdout.decode().splitlines()[-1])
    return peak, outcome
