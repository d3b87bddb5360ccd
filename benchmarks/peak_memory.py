"""Peak memory of each reader per input size, against its input: every measurement runs in a fresh
interpreter, which builds the input first, then resets the kernel's peak-RSS mark, reads once
(keeping the result, as a caller would) and reports the peak above the resident size it started
from. Linux only (/proc/self/clear_refs and VmHWM).

render_dsl's input is the manifest text; its output is Python source of about the same size, which
counts in its peak. PyYAML's C loader of the same text stands beside each as the peer.

Run after ./scripts/build: python3 benchmarks/peak_memory.py [KIND...]
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

CHILD = r"""
import gc, sys
sys.path.insert(0, {here!r})
reader, size = {reader!r}, {size!r}

def make_input(size):
    if reader.startswith("manifest:"):
        from bench_manifest import manifest_text
        return manifest_text(size / 10)
    if reader.startswith("render:"):
        from bench_render_dsl import generate_manifest
        return generate_manifest(size)
    if reader.startswith("yaml:"):
        from models_generator import models_text
        return models_text(model_count=size)
    if reader.startswith("context:"):
        from bench_execution_context import context_text
        return context_text(size * 1_000_000)
    from registry_generator import nested_registry_text
    return nested_registry_text(models=size)

def make_reader():
    if reader == "yaml:kvt typed read":
        from conftest import load_hook
        return load_hook("_schema_files_bench").read_models_yaml
    if reader == "manifest:kvt read + check":
        from conftest import load_hook
        return load_hook("_manifest_bench").manifest_object
    if reader in ("manifest:PyYAML C loader", "render:PyYAML C loader"):
        import yaml
        return lambda text: yaml.load(text, Loader=yaml.CSafeLoader)
    if reader == "render:kvt render_dsl":
        import kvt.core._bindings as bindings
        return bindings.render_dsl
    if reader == "yaml:PyYAML C loader":
        import yaml
        return lambda text: yaml.load(text, Loader=yaml.CSafeLoader)
    if reader == "json:kvt SemanticRegistry.from_json":
        import kvt.core.semantics as semantics
        return semantics.SemanticRegistry.from_json
    if reader == "json:kvt nested_to_flat_json":
        import kvt.core.semantics as semantics
        return semantics.nested_to_flat_json
    if reader == "json:kvt value tree":
        from conftest import load_hook
        return load_hook("_json_bench").parse
    if reader == "context:kvt ExecutionContext.from_json":
        import kvt.core._bindings as bindings
        return bindings.ExecutionContext.from_json
    if reader in ("json:json.loads", "context:json.loads"):
        import json
        return json.loads
    if reader in ("json:orjson.loads", "context:orjson.loads"):
        import orjson
        return orjson.loads
    raise SystemExit("unknown reader " + reader)

def status(key):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) * 1024

read = make_reader()
read(make_input(3))  # warm on a small input: lazy imports, class creation, caches
text = make_input(size)
text.encode()  # the UTF-8 form, which the readers use, made before the baseline
gc.collect()
import ctypes
ctypes.CDLL("libc.so.6").malloc_trim(0)  # memory freed so far goes back, so that the peak counts
base = status("VmRSS")
with open("/proc/self/clear_refs", "w") as f:
    f.write("5")
result = read(text)
peak = status("VmHWM")
print(len(text.encode()), peak - base)
"""

READERS = {
    "yaml": ["kvt typed read", "PyYAML C loader"],
    "manifest": ["kvt read + check", "PyYAML C loader"],
    "render": ["kvt render_dsl", "PyYAML C loader"],
    "json": ["kvt value tree", "kvt SemanticRegistry.from_json", "kvt nested_to_flat_json", "json.loads",
             "orjson.loads"],
    "context": ["kvt ExecutionContext.from_json", "json.loads", "orjson.loads"],
}
# yaml: about 1, 4 and 10 MB; manifest (tenths of the 1 MB manifest): 1 and 10 MB; render (models of
# 50 attributes): about 1.4 and 7 MB of manifest; json: 1.6 and 6.6 MB; context: 1 and 8 MB
SIZES = {"yaml": [300, 1200, 3000], "manifest": [10, 100], "render": [200, 1000], "json": [250, 1000],
         "context": [1, 8]}


def measure(reader, size):
    code = CHILD.format(here=HERE, reader=reader, size=size)
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    if out.returncode != 0:
        return None, out.stderr.strip().splitlines()[-1] if out.stderr else "failed"
    input_bytes, peak = (int(x) for x in out.stdout.strip().splitlines()[-1].split())
    return input_bytes, peak


def main():
    kinds = sys.argv[1:] or list(READERS)
    print("peak memory above the resident size before the read, per input size (process RSS)")
    for kind in kinds:
        readers = READERS[kind]
        for size in SIZES[kind]:
            for reader in readers:
                input_bytes, peak = measure(f"{kind}:{reader}", size)
                if input_bytes is None:
                    print(f"  {reader:<32} skipped: {peak}")
                    continue
                print(f"  {reader:<32} input {input_bytes / 1e6:6.2f} MB  peak {peak / 1e6:7.2f} MB  "
                      f"{peak / input_bytes:5.2f}x input")


if __name__ == "__main__":
    main()
