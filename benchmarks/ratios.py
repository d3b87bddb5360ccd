"""The project's readers and writers against what users would otherwise run and against the
physical reference, as ratios from one run with interleaved rounds (see interleave.py). Python
peers are timed with the garbage collector on and off; every figure names its peer, the peer's
version and the collector state. The machine's load average is printed before and after, as the
figures move with it.

Where our reader hands back native records and the peer Python objects, a second column gives the
ratio against ours with the Python result built as well (`to_dict`, or the properties a caller
reads), which is what a Python program pays for the same dict-shaped answer.

Run after ./scripts/build (some cases load the private hooks from the build tree):
    python3 benchmarks/ratios.py [--rounds N] [--only SECTION...]
"""
import argparse
import importlib
import importlib.metadata
import importlib.util
import json
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import yaml  # noqa: E402
from conftest import load_hook  # noqa: E402
from flatten_program import flatten_with_json, flatten_with_orjson, orjson  # noqa: E402
from interleave import gc_off, gc_on, interleaved, median_ms, ratio  # noqa: E402
from models_generator import models_text  # noqa: E402
from registry_generator import nested_registry_text  # noqa: E402


def optional(module):
    try:
        return importlib.import_module(module)
    except ImportError:
        return None


def version(distribution):
    try:
        return importlib.metadata.version(distribution)
    except importlib.metadata.PackageNotFoundError:
        return "not installed"


def libyaml_version():
    try:
        from yaml import _yaml

        return _yaml.get_version_string()
    except (ImportError, AttributeError):
        return "unknown"


msgspec = optional("msgspec")

# A folder of benchmark hooks saved from an earlier build (--before): its readers join the cases
# as "(before)", for a before/after comparison within one interleaved run.
BEFORE = None


_BEFORE_LOADED = {}


def before_hook(name):
    if BEFORE is None:
        return None
    if name in _BEFORE_LOADED:
        return _BEFORE_LOADED[name]
    path = os.path.join(BEFORE, f"{name}.abi3.so")
    if not os.path.exists(path):
        return None
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    _BEFORE_LOADED[name] = module
    return module


def with_collector(name, function, cases):
    """Adds a Python peer twice: with the collector on and off."""
    cases[f"{name} (gc on)"] = gc_on(function)
    cases[f"{name} (gc off)"] = gc_off(function)


def report(title, times, reference, size=None, notes=()):
    print(f"\n{title}: ratio = case time / {reference} time, median of per-round ratios")
    width = max(len(name) for name in times)
    for name in times:
        line = f"  {name:<{width}}  {median_ms(times, name):9.2f} ms  {ratio(times, name, reference):7.2f}x"
        if size is not None:
            line += f"  {size / 1e6 / (median_ms(times, name) / 1000):8.1f} MB/s"
        print(line)
    for note in notes:
        print(f"  {note}")


def models_read(rounds):
    schemas = load_hook("_schema_files_bench")
    libyaml = load_hook("_libyaml_bench")
    text = models_text()
    cases = {
        "libyaml C events": lambda: libyaml.events(text),
        "kvt typed read": lambda: schemas.read_models_yaml(text),
    }
    with_collector("PyYAML C loader", lambda: yaml.load(text, Loader=yaml.CSafeLoader), cases)
    with_collector("PyYAML parse (event objects)", lambda: list(yaml.parse(text, Loader=yaml.CSafeLoader)), cases)
    times = interleaved(cases, rounds)
    report(f"models.yaml read, {len(text) / 1e6:.2f} MB", times, "libyaml C events", len(text),
           [f"PyYAML C loader (gc off) / kvt typed read: "
            f"{ratio(times, 'PyYAML C loader (gc off)', 'kvt typed read'):.2f}x"])

    # About 10 MB: the reader against the reference alone, where a per-size cost would show.
    text = models_text(model_count=3000)
    cases = {
        "libyaml C events": lambda: libyaml.events(text),
        "kvt typed read": lambda: schemas.read_models_yaml(text),
    }
    report(f"models.yaml read, {len(text) / 1e6:.2f} MB", interleaved(cases, max(3, rounds // 3)),
           "libyaml C events", len(text))


def models_write(rounds):
    from kvt.core import _bindings  # noqa: F401
    import kvt.core.yaml_schemas as schemas

    data = load_hook("_schema_files_bench").read_models_yaml(models_text()).to_dict()

    def models_of(module):
        return module.Models(data["api-version"], [module.Model.from_dict(m) for m in data["models"]])

    cases = {"kvt to_yaml": models_of(schemas).to_yaml}
    if (before := before_hook("_bindings")) is not None:
        cases["kvt to_yaml (before)"] = models_of(before.yaml_schemas).to_yaml
    with_collector("PyYAML C dumper",
                   lambda: yaml.dump(data, Dumper=yaml.CSafeDumper, sort_keys=False, allow_unicode=True), cases)
    report("models.yaml write", interleaved(cases, rounds), "kvt to_yaml")


def flat_json(rounds):
    import kvt.core.semantics as semantics

    text = nested_registry_text()
    assert semantics.nested_to_flat_json(text) == flatten_with_json(text)
    cases = {"kvt nested_to_flat_json": lambda: semantics.nested_to_flat_json(text)}
    if (before := before_hook("_bindings")) is not None:
        cases["kvt nested_to_flat_json (before)"] = lambda: before.semantics.nested_to_flat_json(text)
    with_collector("json program", lambda: flatten_with_json(text), cases)
    if orjson is not None:
        with_collector("orjson program", lambda: flatten_with_orjson(text), cases)
    report(f"nested_to_flat_json, {len(text) / 1e6:.2f} MB registry", interleaved(cases, rounds),
           "kvt nested_to_flat_json", len(text))


def registry_from_json(rounds):
    import kvt.core.semantics as semantics

    text = nested_registry_text()
    cases = {"kvt SemanticRegistry.from_json": lambda: semantics.SemanticRegistry.from_json(text)}
    if (before := before_hook("_bindings")) is not None:
        cases["kvt SemanticRegistry.from_json (before)"] = lambda: before.semantics.SemanticRegistry.from_json(text)
    with_collector("json.loads", lambda: json.loads(text), cases)
    if orjson is not None:
        with_collector("orjson.loads", lambda: orjson.loads(text), cases)
    report(f"SemanticRegistry.from_json, {len(text) / 1e6:.2f} MB registry", interleaved(cases, rounds),
           "kvt SemanticRegistry.from_json", len(text))


def value_tree(rounds):
    hooks = load_hook("_json_bench")
    text = nested_registry_text()
    cases = {
        "kvt value tree": lambda: hooks.parse(text),
        "kvt tokens only": lambda: hooks.validate(text),
        "kvt registry records": lambda: hooks.read_registry(text),
    }
    with_collector("json.loads", lambda: json.loads(text), cases)
    if orjson is not None:
        with_collector("orjson.loads", lambda: orjson.loads(text), cases)
    report(f"JSON reading, {len(text) / 1e6:.2f} MB registry", interleaved(cases, rounds), "kvt value tree",
           len(text))


def wire_model(rounds):
    hooks = load_hook("_wire_bench")
    from bench_wire_model import _field

    model = {"name": "orders", "description": "A wide model for the benchmark.",
             "fields": [_field(i) for i in range(1000)], "sampling": {"method": "head", "limit": 1000}}
    text = json.dumps(model)
    cases = {
        "kvt CoreModel via parsed value": lambda: hooks.read_core_model_via_value(text),
        "kvt CoreModel from text": lambda: hooks.read_core_model(text),
    }
    if (before := before_hook("_wire_bench")) is not None:
        cases["kvt CoreModel from text (before)"] = lambda: before.read_core_model(text)
    with_collector("json.loads", lambda: json.loads(text), cases)
    report(f"wire model to CoreModel, {len(text) / 1e3:.0f} kB", interleaved(cases, rounds * 10),
           "kvt CoreModel via parsed value", len(text))


def against_ours(title, times, ours, built=None, size=None, notes=()):
    """Each case's time and peer time / our time (above 1: we are faster); with `built`, a second
    column against ours with the Python result built."""
    print(f"\n{title}: case time / our time, median of per-round ratios (above 1: ours is faster)")
    print(f"  ours: {ours}" + (f"; ours + Python result: {built}" if built is not None else ""))
    width = max(len(name) for name in times)
    header = f"  {'case':<{width}}  {'median':>12}  {'/ ours':>8}"
    if built is not None:
        header += f"  {'/ ours+py':>9}"
    print(header)
    for name in times:
        line = f"  {name:<{width}}  {median_ms(times, name):9.2f} ms  {ratio(times, name, ours):7.2f}x"
        if built is not None:
            line += f"  {ratio(times, name, built):8.2f}x"
        if size is not None:
            line += f"  {size / 1e6 / (median_ms(times, name) / 1000):8.1f} MB/s"
        print(line)
    for note in notes:
        print(f"  {note}")


def events(rounds):
    from events_generator import events_text

    hooks = load_hook("_dp_bench")
    count = 100_000
    text = events_text(count)
    assert hooks.read_events(text) == count
    ours = "kvt read_events"
    cases = {ours: lambda: hooks.read_events(text)}
    if (before := before_hook("_dp_bench")) is not None:
        cases["kvt read_events (before)"] = lambda: before.read_events(text)
    with_collector(f"orjson {version('orjson')}.loads", lambda: orjson.loads(text), cases)
    if msgspec is not None:
        with_collector(f"msgspec {version('msgspec')} json.decode untyped", lambda: msgspec.json.decode(text), cases)
    against_ours(f"read_events, {count} events, {len(text) / 1e6:.1f} MB", interleaved(cases, max(3, rounds // 2)),
                 ours, size=len(text),
                 notes=["our events stay native records (the platform functions consume them): no Python form to build",
                        *(["msgspec is not installed: pip install -r requirements-dev.txt"] if msgspec is None else [])])


def contexts(rounds):
    import kvt.core._bindings as bindings
    from bench_execution_context import context_text

    text = context_text()
    ours, built = "kvt ExecutionContext.from_json", "kvt from_json + properties read"

    def with_python_result():
        ctx = bindings.ExecutionContext.from_json(text)
        return ctx.inputs, ctx.output_ports, ctx.compute_driver

    cases = {ours: lambda: bindings.ExecutionContext.from_json(text), built: with_python_result}
    if (before := before_hook("_bindings")) is not None:
        cases[f"{ours} (before)"] = lambda: before.ExecutionContext.from_json(text)
    with_collector(f"orjson {version('orjson')}.loads", lambda: orjson.loads(text), cases)
    with_collector("json.loads (CPython)", lambda: json.loads(text), cases)
    against_ours(f"ExecutionContext.from_json, {len(text) / 1e6:.2f} MB", interleaved(cases, rounds * 2), ours, built,
                 len(text))



def free_form(rounds):
    import kvt.core._bindings as bindings
    import kvt.core.yaml_schemas as schemas
    from bench_foundation import free_form_value

    value = free_form_value()
    pairs = list(value.items())
    ours = "kvt OpaqueConfig"
    cases = {
        ours: lambda: schemas.OpaqueConfig(pairs),
        "kvt ContextData": lambda: bindings.ContextData("x", value, []),
    }
    if (before := before_hook("_bindings")) is not None:
        cases[f"{ours} (before)"] = lambda: before.yaml_schemas.OpaqueConfig(pairs)
        cases["kvt ContextData (before)"] = lambda: before.ContextData("x", value, [])
    if orjson is not None:
        with_collector(f"orjson {version('orjson')}.dumps", lambda: orjson.dumps(value), cases)
    if msgspec is not None:
        with_collector(f"msgspec {version('msgspec')} json.encode", lambda: msgspec.json.encode(value), cases)
    items = 4 * len(value["rows"]) + 8 * len(value["records"])
    against_ours(f"free-form Python value converted, {items} values", interleaved(cases, rounds), ours,
                 notes=["ours build native values from the Python ones; the peers write JSON text from them",
                        *(["msgspec is not installed: pip install -r requirements-dev.txt"] if msgspec is None else [])])

def models_typed(rounds):
    schemas = load_hook("_schema_files_bench")
    libyaml = load_hook("_libyaml_bench")
    walker = load_hook("_yaml_walk_bench")
    text = models_text()
    ours, built = "kvt typed read", "kvt typed read + to_dict"
    cases = {
        ours: lambda: schemas.read_models_yaml(text),
        built: lambda: schemas.read_models_yaml(text).to_dict(),
        f"libyaml {libyaml_version()} bare C events": lambda: libyaml.events(text),
        "kvt event window, read by nothing": lambda: walker.events(text),
        "kvt cursor walk, builds nothing": lambda: walker.walk(text),
    }
    if (before := before_hook("_schema_files_bench")) is not None:
        cases[f"{ours} (before)"] = lambda: before.read_models_yaml(text)
    with_collector(f"PyYAML {version('PyYAML')} C loader", lambda: yaml.load(text, Loader=yaml.CSafeLoader), cases)
    against_ours(f"typed models read, {len(text) / 1e6:.2f} MB", interleaved(cases, rounds), ours, built, len(text),
                 ["below 1 for the bare event parse: it builds nothing, so it is the floor a typed read stands on",
                  "the event window alone is libyaml's parse with each event kept for the cursor, which nothing reads",
                  "the cursor walk visits every node as a typed read does and builds nothing: past the bare parse it "
                  "is the YAML reader's share, short of ours it is what building the records costs"])


def manifest_read(rounds):
    from bench_manifest import manifest_text

    hook = load_hook("_manifest_bench")
    text = manifest_text(1)
    ours, built = "kvt manifest read + check", "kvt read + check + to_dict"
    cases = {
        ours: lambda: hook.read_manifest(text),
        built: lambda: hook.manifest_object(text).to_dict(),
    }
    if (before := before_hook("_manifest_bench")) is not None:
        cases[f"{ours} (before)"] = lambda: before.read_manifest(text)
    with_collector(f"PyYAML {version('PyYAML')} C loader (libyaml {libyaml_version()})",
                   lambda: yaml.load(text, Loader=yaml.CSafeLoader), cases)
    against_ours(f"manifest read + check, {len(text) / 1e6:.2f} MB", interleaved(cases, rounds), ours, built, len(text),
                 ["PyYAML builds plain dicts and checks nothing"])


def buffered_reads(rounds):
    """Readers that buffer every entry whole before typing it: a manifest's inputs section (each
    input an untagged union) and a deployment spec (each service one)."""
    import tempfile

    from bench_deployment_spec import SPEC
    from bench_inputs_yaml import inputs_text

    hook = load_hook("_inputs_bench")
    text = inputs_text(2000)
    ours = "kvt inputs read"
    cases = {ours: lambda: hook.read_inputs(text)}
    if (before := before_hook("_inputs_bench")) is not None:
        cases[f"{ours} (before)"] = lambda: before.read_inputs(text)
    with_collector(f"PyYAML {version('PyYAML')} C loader (libyaml {libyaml_version()})",
                   lambda: yaml.load(text, Loader=yaml.CSafeLoader), cases)
    against_ours(f"inputs section, 2000 inputs, {len(text) / 1e6:.2f} MB", interleaved(cases, rounds), ours,
                 size=len(text))

    services = "".join(f"  - driver: kvt:kubernetes/compute:1.{i}.0\n    infraService: compute-{i}\n    name: service {i}\n"
                       f"  - dataProductName: upstream-{i}\n    environment: staging\n    output: orders\n"
                       for i in range(20, 2000))
    spec = SPEC.replace("services:\n", "services:\n" + services)
    project = tempfile.mkdtemp()
    path = os.path.join(project, "deployment-spec.yaml")
    with open(path, "w") as f:
        f.write(spec)
    ours = "kvt deployment spec read (from the file)"
    schemas = load_hook("_schema_files_bench")
    cases = {ours: lambda: schemas.read_deployment_spec(project)}
    if (before := before_hook("_schema_files_bench")) is not None:
        cases[f"{ours} (before)"] = lambda: before.read_deployment_spec(project)

    def pyyaml_read():
        with open(path) as f:
            return yaml.load(f.read(), Loader=yaml.CSafeLoader)

    with_collector(f"PyYAML {version('PyYAML')} C loader (from the file)", pyyaml_read, cases)
    against_ours(f"deployment spec, 4000 services, {len(spec) / 1e6:.2f} MB", interleaved(cases, rounds), ours,
                 size=len(spec))


def render(rounds):
    import kvt.core._bindings as bindings
    from bench_render_dsl import generate_manifest, one_line_module

    black = optional("black")
    if black is None:
        print("\nrender_dsl: black is not installed (pip install -r requirements-dev.txt)")
        return
    mode = black.Mode(target_versions={black.TargetVersion.PY310}, line_length=88)
    manifest = generate_manifest(200)
    rendered = bindings.render_dsl(manifest)
    unformatted = one_line_module(rendered)
    assert black.format_str(unformatted, mode=mode) == rendered
    ours = "kvt render_dsl (read, generate, format)"
    cases = {ours: lambda: bindings.render_dsl(manifest)}
    if (before := before_hook("_bindings")) is not None:
        assert before.render_dsl(manifest) == rendered
        cases[f"{ours} (before)"] = lambda: before.render_dsl(manifest)
    with_collector(f"black {version('black')} format_str (format only)",
                   lambda: black.format_str(unformatted, mode=mode), cases)
    against_ours(f"render_dsl, 200 models, {rendered.count(chr(10))} lines", interleaved(cases, max(3, rounds // 3)),
                 ours)


IMPORT_CHILD = """
import time
start = time.perf_counter()
import {module}
print(time.perf_counter() - start)
"""


def import_time(rounds):
    """Each import in a fresh interpreter (the collector on, as at any start), timed inside it so
    that the interpreter's own start does not count."""

    def timed_import(module):
        out = subprocess.run([sys.executable, "-c", IMPORT_CHILD.format(module=module)], capture_output=True,
                             text=True, check=True)
        return float(out.stdout.split()[-1])

    modules = {"kvt.core._bindings": f"import kvt.core._bindings {version('kvt-core')}"}
    peer = None
    if importlib.util.find_spec("pydantic_core") is not None:
        peer = f"import pydantic_core {version('pydantic-core')}"
        modules["pydantic_core"] = peer
    times = {label: [] for label in modules.values()}
    for r in range(rounds * 2):
        order = list(modules.items())
        for module, label in order[r % len(order):] + order[:r % len(order)]:
            times[label].append(timed_import(module))
    ours = modules["kvt.core._bindings"]
    print(f"\nimport in a fresh interpreter (gc on), median of {rounds * 2} rounds")
    print(f"  {ours:<40} {statistics.median(times[ours]) * 1000:7.2f} ms")
    if peer is None:
        print("  pydantic_core is not installed: no peer")
        return
    print(f"  {peer:<40} {statistics.median(times[peer]) * 1000:7.2f} ms")
    print(f"  ours / peer, median of per-round ratios: {ratio(times, ours, peer):.3f}")


SECTIONS = {
    "events": events,
    "contexts": contexts,
    "free_form": free_form,
    "models_typed": models_typed,
    "manifest": manifest_read,
    "buffered": buffered_reads,
    "render_dsl": render,
    "import": import_time,

    "models_read": models_read,
    "models_write": models_write,
    "flat_json": flat_json,
    "from_json": registry_from_json,
    "value_tree": value_tree,
    "wire_model": wire_model,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--only", nargs="*", choices=sorted(SECTIONS), default=list(SECTIONS))
    parser.add_argument("--before", metavar="DIR",
                        help="benchmark hooks (*.abi3.so) copied from an earlier build, timed beside the current ones")
    args = parser.parse_args()
    global BEFORE
    BEFORE = args.before
    print(f"Python {sys.version.split()[0]}, kvt-core {version('kvt-core')}; "
          f"load average {' '.join(f'{x:.1f}' for x in os.getloadavg())} on {os.cpu_count()} cores")
    for name in args.only:
        SECTIONS[name](args.rounds)
    print(f"\nload average at the end {' '.join(f'{x:.1f}' for x in os.getloadavg())}")


if __name__ == "__main__":
    main()
