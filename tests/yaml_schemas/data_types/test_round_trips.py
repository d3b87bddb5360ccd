"""Data types written as YAML and dicts and read back: generated documents round-trip through
Models.to_yaml and the models reader, and an independent YAML 1.2 parser reads the same dict."""

import io
import random

import pytest
from ruamel.yaml import YAML
from bench_hooks import schema_files

PRIMITIVES = [
    "string", "utf8", "bool", "date", "number", "int", "float", "double", "vector", "uint8", "uint16",
    "uint32", "uint64", "int8", "int16", "int32", "int64", "float16", "float32", "float64", "date32",
    "date64", "binary", "large_binary", "large_string", "large_utf8", "binary_view", "string_view",
]
UNITS = ["ms", "us", "ns", "s"]
AWKWARD_TEXTS = ["UTC", "", "null", "~", "true", "False", "5", "0x10", "016", "1.5", ".inf", "a\nb", " x ",
                 "Europe/Paris", "'q'", "#c", "k: v", "- x", "é", "NULL", "[1]", "{a: b}", "*x", "&y", "!t"]


def random_data_type(rng, depth):
    if depth <= 1 or rng.random() < 0.3:
        return rng.choice(PRIMITIVES)
    kind = rng.randrange(14)
    big = lambda: rng.choice([0, 1, 16, 255, 2**64 - 1, rng.randrange(2**64)])  # noqa: E731
    field = lambda: random_field(rng, depth - 1)  # noqa: E731
    if kind == 0:
        return {"binary": {"length": big()}}
    if kind == 1:
        return {"timestamp": {"unit": rng.choice(UNITS), "timezone": rng.choice([None] + AWKWARD_TEXTS)}}
    if kind in (2, 3, 4):
        return {["duration", "time32", "time64"][kind - 2]: {"unit": rng.choice(UNITS)}}
    if kind in (5, 6, 7, 8):
        return {["list", "large_list", "list_view", "large_list_view"][kind - 5]: {"value-type": field()}}
    if kind == 9:
        return {"struct": {"fields": [field() for _ in range(rng.randrange(4))]}}
    if kind == 10:
        return {"decimal128": {"precision": rng.randrange(256), "scale": rng.randrange(256)}}
    if kind == 11:
        return {"map": {"key-type": field(), "value-type": field()}}
    if kind == 12:
        return {"dictionary": {"key-type": random_data_type(rng, depth - 1),
                               "value-type": random_data_type(rng, depth - 1)}}
    return {"vector_embeddings": {"dimensions": big()}}


def random_field(rng, depth):
    field = {"data-type": random_data_type(rng, depth)}
    if rng.random() < 0.5:
        field["name"] = rng.choice(AWKWARD_TEXTS)
    return field


def models_dict(rng):
    return {
        "api-version": "v1",
        "models": [
            {"attributes": {f"a{i}": {"data-type": random_data_type(rng, 6)} for i in range(rng.randrange(1, 8))},
             "name": f"m{j}"}
            for j in range(rng.randrange(1, 4))
        ],
    }


def build_models(ys, document):
    return ys.Models(document["api-version"], [ys.Model.from_dict(m) for m in document["models"]])


@pytest.mark.parametrize("seed", range(25))
def test_generated_documents_round_trip(yaml_schemas, seed):
    ys = yaml_schemas
    document = models_dict(random.Random(seed))
    models = build_models(ys, document)
    as_dict = models.to_dict()
    assert as_dict == document  # the dict form is the written form of the input
    text = models.to_yaml()
    for tracked in (False, True):
        assert schema_files().read_models_yaml(text, tracked).to_dict() == as_dict
    assert YAML(typ="safe", pure=True).load(io.StringIO(text)) == as_dict


def test_every_variant_reads_back_equal(yaml_schemas):
    ys = yaml_schemas
    rng = random.Random(7)
    for _ in range(300):
        data_type = random_data_type(rng, 5)
        model = ys.Model.from_dict({"name": "m", "attributes": {"a": {"data-type": data_type}}})
        original = model.attributes["a"].data_type
        text = ys.Models("v1", [model]).to_yaml()
        back = ys.Model.from_dict(schema_files().read_models_yaml(text).to_dict()["models"][0]).attributes["a"].data_type
        assert back == original and hash(back) == hash(original)


def test_timestamp_without_zone_is_written_with_null(yaml_schemas):
    ys = yaml_schemas
    model = ys.Model.from_dict({"name": "m", "attributes": {"a": {"data-type": {"timestamp": {"unit": "ms"}}}}})
    text = ys.Models("v1", [model]).to_yaml()
    assert "timestamp:\n" in text and "unit: ms\n" in text and "timezone: null\n" in text
    assert text.index("unit: ms") < text.index("timezone: null")
