"""Reading and writing a models.yaml of about 1 MB, against PyYAML's C (libyaml) implementation.

- typed read: models.yaml text to a Models document, against libyaml's bare event parse of the
  same text (yaml.parse with the C loader, every event consumed);
- to_yaml: the document written back as YAML, against PyYAML's C dumper writing the equivalent dict.

Run: python3 -m pytest benchmarks/bench_models_yaml.py --benchmark-only
"""
import random

import pytest
import yaml

TYPES = ["string", "int64", "int32", "double", "bool", "date", "float", "uint64", "large_string", "binary"]


def generate_models(model_count=300, attributes_per_model=30, seed=7):
    """A models document with constraints, metadata, descriptions, sampling and model metadata."""
    rng = random.Random(seed)
    models = []
    for m in range(model_count):
        attributes = {}
        for a in range(attributes_per_model):
            attribute = {"data-type": rng.choice(TYPES)}
            if a % 3 == 0:
                attribute["description"] = f"Attribute {a} of model {m}: " + "words " * rng.randint(1, 8)
            if a % 4 == 0:
                attribute["constraints"] = {"max": str(rng.randint(100, 10**6)), "min": "0", "nullable": a % 8 == 0}
            if a % 5 == 0:
                attribute["metadata"] = {"source": f"system-{rng.randint(1, 9)}", "pii": "false", "owner": "data-team"}
            attributes[f"attribute_{a}_{rng.randint(0, 10**6)}"] = attribute
        model = {"attributes": attributes, "description": f"Model number {m}", "name": f"model-{m}"}
        if m % 2 == 0:
            model["sampling"] = {"limit": rng.randint(1, 10**6), "method": rng.choice(["head", "random", "disabled"])}
        if m % 3 == 0:
            model["metadata"] = {"document_collection": False, "deprecated": m % 6 == 0}
        models.append(model)
    return {"api-version": "v1", "models": models}


@pytest.fixture(scope="module")
def models_text():
    text = yaml.dump(generate_models(), Dumper=yaml.CSafeDumper, sort_keys=False, allow_unicode=True)
    assert 800_000 < len(text) < 1_600_000, len(text)
    return text


@pytest.fixture(scope="module")
def schemas():
    import kvt.core._bindings  # noqa: F401  (builds kvt.core.yaml_schemas)
    import kvt.core.yaml_schemas as module

    return module


def _bare_parse(text):
    for _ in yaml.parse(text, Loader=yaml.CSafeLoader):
        pass


@pytest.mark.benchmark(group="models.yaml read")
def test_read_typed(benchmark, schemas, models_text):
    doc = benchmark(schemas._read_models_yaml, models_text)
    assert len(doc.to_dict()["models"]) == 300


@pytest.mark.benchmark(group="models.yaml read")
def test_read_libyaml_bare_events(benchmark, models_text):
    benchmark(_bare_parse, models_text)


@pytest.mark.benchmark(group="models.yaml write")
def test_write_to_yaml(benchmark, schemas, models_text):
    doc = schemas._read_models_yaml(models_text)
    text = benchmark(doc.to_yaml)
    assert text.startswith("api-version: v1\n")


@pytest.mark.benchmark(group="models.yaml write")
def test_write_pyyaml_c_dumper(benchmark, schemas, models_text):
    data = schemas._read_models_yaml(models_text).to_dict()
    benchmark(yaml.dump, data, Dumper=yaml.CSafeDumper, sort_keys=False, allow_unicode=True)
