"""Reading and writing a models.yaml of about 1 MB, against libyaml and PyYAML's C implementation.

- typed read: models.yaml text to a Models document, against libyaml's bare event parse written in
  C (the physical reference: every event produced and freed, nothing built), PyYAML's C loader
  building the equivalent dicts, and PyYAML's `yaml.parse` over the C parser (a Python object per
  event);
- to_yaml: the document written back as YAML, against PyYAML's C dumper writing the equivalent dict.

Python peers run with the garbage collector on and off. pytest-benchmark times each case on its
own; `python3 benchmarks/ratios.py` gives the ratios from one run with interleaved rounds.

Run: python3 -m pytest benchmarks/bench_models_yaml.py --benchmark-only
"""
import pytest
import yaml
from conftest import load_hook
from interleave import gc_off
from models_generator import models_text as generated_models_text


@pytest.fixture(scope="module")
def models_text():
    text = generated_models_text()
    assert 800_000 < len(text) < 1_600_000, len(text)
    return text


@pytest.fixture(scope="module")
def schemas():
    import kvt.core._bindings  # noqa: F401  (builds kvt.core.yaml_schemas)
    import kvt.core.yaml_schemas as module

    return module


@pytest.fixture(scope="module")
def libyaml():
    return load_hook("_libyaml_bench")


def _pyyaml_events(text):
    for _ in yaml.parse(text, Loader=yaml.CSafeLoader):
        pass


def _pyyaml_load(text):
    return yaml.load(text, Loader=yaml.CSafeLoader)


@pytest.mark.benchmark(group="models.yaml read")
def test_read_typed(benchmark, schemas, models_text):
    doc = benchmark(load_hook("_schema_files_bench").read_models_yaml, models_text)
    assert len(doc.to_dict()["models"]) == 300


@pytest.mark.benchmark(group="models.yaml read")
def test_read_libyaml_c_events(benchmark, libyaml, models_text):
    benchmark(libyaml.events, models_text)


@pytest.mark.benchmark(group="models.yaml read")
def test_read_pyyaml_event_objects(benchmark, models_text):
    benchmark(_pyyaml_events, models_text)


@pytest.mark.benchmark(group="models.yaml read")
@pytest.mark.parametrize("collector", ["gc_on", "gc_off"])
def test_read_pyyaml_c_loader(benchmark, models_text, collector):
    benchmark(_pyyaml_load if collector == "gc_on" else gc_off(_pyyaml_load), models_text)


@pytest.mark.benchmark(group="models.yaml write")
def test_write_to_yaml(benchmark, schemas, models_text):
    doc = load_hook("_schema_files_bench").read_models_yaml(models_text)
    text = benchmark(doc.to_yaml)
    assert text.startswith("api-version: v1\n")


@pytest.mark.benchmark(group="models.yaml write")
@pytest.mark.parametrize("collector", ["gc_on", "gc_off"])
def test_write_pyyaml_c_dumper(benchmark, schemas, models_text, collector):
    data = load_hook("_schema_files_bench").read_models_yaml(models_text).to_dict()

    def dump():
        return yaml.dump(data, Dumper=yaml.CSafeDumper, sort_keys=False, allow_unicode=True)

    benchmark(dump if collector == "gc_on" else gc_off(dump))
