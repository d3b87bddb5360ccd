"""The project's readers and writers against what users would otherwise run and against the
physical reference, as ratios from one run with interleaved rounds (see interleave.py). Python
peers are timed with the garbage collector on and off.

Run after ./scripts/build (some cases load the private hooks from the build tree):
    python3 benchmarks/ratios.py [--rounds N] [--only SECTION...]
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import yaml  # noqa: E402
from conftest import load_hook  # noqa: E402
from flatten_program import flatten_with_json, flatten_with_orjson, orjson  # noqa: E402
from interleave import gc_off, gc_on, interleaved, median_ms, ratio  # noqa: E402
from models_generator import models_text  # noqa: E402
from registry_generator import nested_registry_text  # noqa: E402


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
    from kvt.core import _bindings  # noqa: F401  (builds kvt.core.yaml_schemas)
    import kvt.core.yaml_schemas as schemas

    libyaml = load_hook("_libyaml_bench")
    text = models_text()
    cases = {
        "libyaml C events": lambda: libyaml.events(text),
        "kvt typed read": lambda: schemas._read_models_yaml(text),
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
        "kvt typed read": lambda: schemas._read_models_yaml(text),
    }
    report(f"models.yaml read, {len(text) / 1e6:.2f} MB", interleaved(cases, max(3, rounds // 3)),
           "libyaml C events", len(text))


def models_write(rounds):
    from kvt.core import _bindings  # noqa: F401
    import kvt.core.yaml_schemas as schemas

    doc = schemas._read_models_yaml(models_text())
    data = doc.to_dict()
    cases = {"kvt to_yaml": doc.to_yaml}
    with_collector("PyYAML C dumper",
                   lambda: yaml.dump(data, Dumper=yaml.CSafeDumper, sort_keys=False, allow_unicode=True), cases)
    report("models.yaml write", interleaved(cases, rounds), "kvt to_yaml")


def flat_json(rounds):
    import kvt.core.semantics as semantics

    text = nested_registry_text()
    assert semantics.nested_to_flat_json(text) == flatten_with_json(text)
    cases = {"kvt nested_to_flat_json": lambda: semantics.nested_to_flat_json(text)}
    with_collector("json program", lambda: flatten_with_json(text), cases)
    if orjson is not None:
        with_collector("orjson program", lambda: flatten_with_orjson(text), cases)
    report(f"nested_to_flat_json, {len(text) / 1e6:.2f} MB registry", interleaved(cases, rounds),
           "kvt nested_to_flat_json", len(text))


def registry_from_json(rounds):
    import kvt.core.semantics as semantics

    text = nested_registry_text()
    cases = {"kvt SemanticRegistry.from_json": lambda: semantics.SemanticRegistry.from_json(text)}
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
    with_collector("json.loads", lambda: json.loads(text), cases)
    report(f"wire model to CoreModel, {len(text) / 1e3:.0f} kB", interleaved(cases, rounds * 10),
           "kvt CoreModel via parsed value", len(text))


SECTIONS = {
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
    args = parser.parse_args()
    for name in args.only:
        SECTIONS[name](args.rounds)


if __name__ == "__main__":
    main()
