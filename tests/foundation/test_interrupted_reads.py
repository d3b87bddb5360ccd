"""Ctrl-C during a long read or conversion: every reader of large documents (YAML and JSON) and the
conversions of large values between Python and the native records end with KeyboardInterrupt soon
after the signal, not when the work is done, and the process goes on reading afterwards.

Each case runs in a child process: the call once whole (its duration), then again with SIGINT sent
by the parent a quarter of the way in, or at the share of the call the case names as `at` (work
whose long part comes late, such as the building that follows a read). The signal comes from
outside: a thread of the child could not send it, as the call holds the interpreter lock until it
returns. The time from the signal to the KeyboardInterrupt (on the system-wide monotonic clock) is
compared with the whole call's, so that the bound holds on a loaded machine."""

import json
import os
import signal
import subprocess
import sys
import time

import pytest

from bench_hooks import child_code

# The child sets Python's own Ctrl-C handler itself: a process started in the background by a
# non-interactive shell inherits SIGINT ignored, and Python then keeps it ignored.
CHILD = r"""
import json, signal, sys, time
signal.signal(signal.SIGINT, signal.default_int_handler)
import kvt.core._bindings as b
import kvt.core.semantics as semantics
import kvt.core.yaml_schemas as ys
scope = {"b": b, "semantics": semantics, "ys": ys, "json": json, "schema_files": schema_files}
exec(sys.stdin.read(), scope)
call, subject, small, at = scope["call"], scope["subject"], scope["small"], scope.get("at", 0.25)

call(small)  # lazy imports and first-use set-up do not count
start = time.perf_counter()
call(subject)
print(json.dumps({"whole": time.perf_counter() - start, "at": at}), flush=True)
returned = False
try:
    call(subject)
    returned = True
    time.sleep(5)  # a signal that came during the call is handled here at the latest
    outcome = "returned"
except KeyboardInterrupt:
    caught = time.monotonic()
    outcome = "interrupted after the call returned" if returned else "interrupted"
call(small)  # nothing of the stopped call is left to end the next one
print(json.dumps({"outcome": outcome, "caught": caught if outcome == "interrupted" else None}), flush=True)
"""


def interrupted_call(setup):
    """Runs the child on `setup`; returns the whole call's duration, how the interrupted call
    ended, and the time from the signal to the KeyboardInterrupt."""
    env = dict(os.environ)
    env.pop("PYTHONSTARTUP", None)
    child = subprocess.Popen([sys.executable, "-c", child_code("_schema_files_bench", "schema_files") + CHILD], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=env)
    try:
        child.stdin.write(setup.encode())
        child.stdin.close()
        first = child.stdout.readline()
        while first and not first.startswith(b"{"):  # the package's own greeting
            first = child.stdout.readline()
        assert first, child.stderr.read().decode()[-3000:]
        first = json.loads(first)
        whole = first["whole"]
        time.sleep(whole * first["at"])
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        child.wait(timeout=120)
        out, err = child.stdout.read(), child.stderr.read()
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    assert child.returncode == 0, err.decode()[-3000:]
    report = json.loads(out.decode().splitlines()[-1])
    latency = report["caught"] - sent if report["caught"] is not None else None
    return whole, report["outcome"], latency


YAML_BASE = "name: orders\ndomain: sales\nversion: 1.0.0\n"

CASES = {
    # A flow list of 5 million items in the executor's free-form configuration.
    "render_dsl": f"""
def flow(n): return "[" + ",".join(["0"] * n) + "]"
subject = {YAML_BASE!r} + "executor: {{driver: spark, config: {{rows: " + flow(5_000_000) + "}}}}\\n"
small = {YAML_BASE!r}
call = b.render_dsl
""",
    "models.yaml read": """
def models(n): return "api-version: v1\\nmodels:\\n" + "".join(f"  - name: m{i}\\n    attributes: {{}}\\n" for i in range(n))
subject, small = models(400_000), models(1)
call = schema_files.read_models_yaml
""",
    "ExecutionContext.from_json": """
def context(n):
    data = {"rows": [0] * n}
    ports = [{"name": "p", "context": {"type_hint": "t", "models": [], "data": data}, "service": "s"}]
    return json.dumps({"data_product": "orders//prod", "inputs": [], "output_ports": ports})
subject, small = context(15_000_000), context(1)
call = b.ExecutionContext.from_json
""",
    "trigger event list": """
def events(n):
    event = {"type_hint": "kafka", "trigger_version": "1", "instance_id": "i-1", "timestamp": 0, "value": {"k": 1}}
    triggered = {"items": {"t": {"trigger_name": "t", "events": [event] * n}}}
    return json.dumps({"data_product": "orders//prod", "inputs": [], "output_ports": [], "triggered_by": triggered})
subject, small = events(300_000), events(1)
call = b.ExecutionContext.from_json
""",
    # Each dimension repeats its model's long name: the flat text is twenty times the nested one, and
    # the signal comes while it is written, after the read.
    "nested_to_flat_json": """
def registry(n):
    fields = [{"column": f"c{i}", "roles": [{"kind": "dimension"}]} for i in range(n)]
    return json.dumps({"models": [{"name": "m" * 1000, "fields": fields}]})
subject, small = registry(100_000), registry(1)
call = semantics.nested_to_flat_json
at = 0.45
""",
    "SemanticRegistry.from_json": """
def registry(n):
    fields = [{"column": f"c{i}", "roles": [{"kind": "dimension"}]} for i in range(n)]
    return json.dumps({"models": [{"name": "m", "fields": fields}]})
subject, small = registry(600_000), registry(1)
call = semantics.SemanticRegistry.from_json
""",
    # Writers and conversions of large values: the record written as YAML text and as Python values,
    # a long list of records made Python objects, and a long list of Python objects made records.
    "Manifest.to_yaml": """
MANIFEST = ("name", "domain", "version", "access_instructions", "description", "executor", "inputs", "metadata",
            "documentation", "models", "output", "policies", "relates_to", "rpc_output", "user_functions",
            "defer_provisioning", "always_reprovision_on_boot", "provision_timeout_secs")
def manifest(rows):
    config = ys.OpaqueConfig([("rows", [[None, None, None]] * rows)])
    port = ys.Output(config, [], None, "s", None, None)
    output = ys.ManifestOutput([], {"p": port}, None, None, None)
    return ys.Manifest(**dict.fromkeys(MANIFEST) | {"name": "n", "domain": "d", "version": "1.0.0", "output": output})
subject, small = manifest(1_000_000), manifest(1)
call = lambda m: m.to_yaml()
""",
    "Models.to_dict": """
def models(n):
    return schema_files.read_models_yaml("api-version: v1\\nmodels:\\n" + "".join(
        f"  - name: m{i}\\n    attributes: {{a: {{data-type: string}}}}\\n" for i in range(n)))
subject, small = models(300_000), models(1)
call = lambda m: m.to_dict()
""",
    "FlatRegistry.dimensions": """
def registry(n):
    fields = [{"column": f"c{i}", "roles": [{"kind": "dimension"}]} for i in range(n)]
    return semantics.nested_to_flat(json.dumps({"models": [{"name": "m", "fields": fields}]}))
subject, small = registry(1_200_000), registry(1)
call = lambda flat: flat.dimensions
""",
    "Models(api_version, models)": """
model = ys.Model.from_dict({"name": "m", "attributes": {"a": {"data-type": "string"}}})
subject, small = [model] * 1_000_000, [model]
call = lambda models: ys.Models("v1", models)
""",
    # The Python value walked into the record, and the record's value made into Python objects.
    "ContextData(data=...)": """
subject, small = {"rows": [[0, "a", None]] * 1_000_000}, {}
call = lambda data: b.ContextData("t", data, [])
""",
    "ContextData.data": """
big, tiny = b.ContextData("t", {"rows": [[0, "a", None]] * 1_000_000}, []), b.ContextData("t", {}, [])
subject, small = big, tiny
call = lambda context: context.data
""",
}


@pytest.mark.parametrize("setup", CASES.values(), ids=CASES.keys())
def test_ctrl_c_ends_a_long_read(setup):
    whole, outcome, latency = interrupted_call(setup)
    assert outcome == "interrupted", (outcome, whole)
    # Unmended, the interrupt waits for the rest of the call: at least two fifths of it. A quarter
    # leaves room for a loaded machine (what the stopped call built is freed before the interrupt
    # reaches Python).
    assert latency < whole / 4, (latency, whole)
