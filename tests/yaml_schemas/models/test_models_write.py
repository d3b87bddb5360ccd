"""Writing models documents: the dict form, the YAML text (re-read by ruamel.yaml, an independent
YAML 1.2 parser) and round trips through the models-file reader."""
import io
import random
import re

import pytest
from ruamel.yaml import YAML
from bench_hooks import schema_files


def ruamel_load(text):
    return YAML(typ="safe", pure=True).load(io.StringIO(text))


@pytest.fixture
def attr(ys, string_type):
    def make(**kw):
        args = dict(data_type=string_type, description=None, metadata=None, constraints=None, relates_to=None,
                    semantic_tags=None)
        args.update(kw)
        return ys.Attribute(**args)

    return make


def one_model(ys, attributes=None, **kw):
    args = dict(description=None, sampling=None, metadata=None, relates_to=None)
    args.update(kw)
    return ys.Models("v1", [ys.Model(attributes or {}, ys.DataModelReference("orders"), **args)])


def test_empty_containers_and_omissions(ys, attr):
    doc = ys.Models("v1", [])
    assert doc.to_dict() == {"api-version": "v1", "models": []}
    m = one_model(ys)
    assert m.to_dict()["models"][0] == {"attributes": {}, "name": "orders"}
    a = one_model(ys, {"id": attr()}).to_dict()["models"][0]["attributes"]["id"]
    assert a == {"data-type": "string"}
    full = attr(metadata=ys.FieldMetaData({}), semantic_tags=[], relates_to=[],
                constraints=ys.FieldConstraints(None, None, False))
    a = one_model(ys, {"id": full}).to_dict()["models"][0]["attributes"]["id"]
    assert list(a.items()) == [("constraints", {"nullable": False}), ("data-type", "string"), ("metadata", {}),
                               ("semantic-tags", [])]


def test_model_key_order_and_values(ys, attr):
    doc = one_model(ys, {"b": attr(), "a": attr()}, description="d",
                    sampling=ys.Sampling(100, ys.SamplingMethod.Random), metadata=ys.ModelMetadata(None, False))
    m = doc.to_dict()["models"][0]
    assert list(m) == ["attributes", "description", "name", "sampling", "metadata"]
    assert list(m["attributes"]) == ["b", "a"]
    assert m["sampling"] == {"limit": 100, "method": "random"} and m["metadata"] == {"deprecated": False}
    empty_meta = one_model(ys, metadata=ys.ModelMetadata(None, None), sampling=ys.Sampling(None, ys.SamplingMethod.Head))
    assert empty_meta.to_dict()["models"][0]["metadata"] == {}
    assert empty_meta.to_dict()["models"][0]["sampling"] == {"method": "head"}


def test_to_dict_returns_new_objects(ys):
    doc = one_model(ys)
    first = doc.to_dict()
    first["models"].clear()
    assert doc.to_dict()["models"]


# --- YAML text -------------------------------------------------------------------------------------

TRICKY_TEXTS = ["", "~", "null", "Null", "NULL", "true", "True", "FALSE", "1", "-7", "+3", "0x1F", "0o17", "0b101",
                "1.5", "-0.5", "1e3", ".inf", "-.Inf", ".NaN", "012", "-012", "00", "yes", "no", "on", "a: b", "- x",
                "#x", "x #y", "@at", "`tick", "'quoted'", '"dq"', " lead", "trail ", "ünïcødé ✓", "line1\nline2",
                "line\n", "tab\there", "[x]", "{x}", "*alias", "&anchor", "!tag", "%pct", "?q", ",", "x\u2028y"]


@pytest.mark.yaml_text
@pytest.mark.parametrize("text", TRICKY_TEXTS)
def test_texts_survive_yaml(ys, attr, text):
    doc = one_model(ys, {text: attr(description=text, constraints=ys.FieldConstraints(text, text, True))},
                    description=text)
    out = doc.to_yaml()
    assert out.endswith("\n") and not out.startswith("---")
    assert ruamel_load(out) == doc.to_dict()
    assert schema_files().read_models_yaml(out).to_dict() == doc.to_dict()


@pytest.mark.yaml_text
@pytest.mark.parametrize("text", ["", "~", "null", "true", "FALSE", "1", "0x1F", "1.5", ".inf", "012", "-012"])
def test_texts_that_read_as_other_values_are_single_quoted(ys, text):
    out = ys.Models(text, []).to_yaml()
    assert out == f"api-version: '{text}'\nmodels: []\n"


# The YAML 1.2 core schema's number forms, whatever the size of the number; integers with a 0x, 0o
# or 0b prefix may also carry a sign, as the models-file reader reads them.
CORE_NUMBER = re.compile(r"[-+]?(?:[0-9]+|0x[0-9a-fA-F]+|0o[0-7]+|0b[01]+)"
                         r"|[-+]?(?:\.[0-9]+|[0-9]+(?:\.[0-9]*)?)(?:[eE][-+]?[0-9]+)?"
                         r"|[-+]?\.(?:inf|Inf|INF)|\.(?:nan|NaN|NAN)")


def number_like_texts():
    # No underscores: ruamel.yaml also reads "1_000" as a number, which the core schema does not.
    bodies = ["0", "1", "7", "012", "1" + "0" * 400, "18446744073709551616", "", ".", "1.", ".5", "1.5", "00.1", "1.2.3"]
    exponents = ["", "e5", "E+5", "e-400", "e309", "e", "e+", "E05", "e1.5"]
    prefixed = [p + d for p in ("0x", "0o", "0b") for d in ("", "1", "1" + "0" * 32, "fF", "78", "2", "g")]
    specials = [".inf", ".Inf", ".INF", ".nan", ".NaN", ".NAN", "inf", "nan", ".infinity", ".iNf", "1e309x"]
    texts = {b + e for b in bodies for e in exponents} | set(prefixed) | set(specials)
    return sorted({sign + t for sign in ("", "-", "+", "--") for t in texts} - {""})


@pytest.mark.yaml_text
def test_number_like_texts_read_back_as_texts(ys):
    texts = number_like_texts()
    assert "1e309" in texts and "0x1" + "0" * 32 in texts and "1" + "0" * 400 in texts
    wrong = []
    for text in texts:
        out = ys.Models(text, []).to_yaml()
        if CORE_NUMBER.fullmatch(text) and out != f"api-version: '{text}'\nmodels: []\n":
            wrong.append((text, out))
        if ruamel_load(out)["api-version"] != text or schema_files().read_models_yaml(out).to_dict()["api-version"] != text:
            wrong.append((text, out))
    assert not wrong, wrong[:5]


@pytest.mark.yaml_text
def test_number_like_keys_are_quoted(ys, attr):
    keys = ["1e309", "0x1" + "0" * 32, "-.5e-400", "12345678901234567890123"]
    doc = one_model(ys, {k: attr() for k in keys})
    out = doc.to_yaml()
    assert all(f"'{k}':" in out for k in keys)
    assert ruamel_load(out) == doc.to_dict()


@pytest.mark.yaml_text
def test_plain_texts_and_layout(ys, attr):
    out = ys.Models("v1", []).to_yaml()
    assert out == "api-version: v1\nmodels: []\n"
    doc = one_model(ys, {"id": attr(description="first\nsecond")}, description="ünïcødé",
                    sampling=ys.Sampling(100, ys.SamplingMethod.Head))
    out = doc.to_yaml()
    assert "ünïcødé" in out and "\\u" not in out
    assert "|" in out and "limit: 100\n" in out and "method: head\n" in out
    assert "attributes: {}" in one_model(ys).to_yaml()
    long_text = "word " * 100
    assert long_text.strip() in one_model(ys, description=long_text.strip()).to_yaml()


# --- round trips on generated documents ------------------------------------------------------------

TYPES = ["String", "Int64", "Bool", "Date", "Double", "Uint8", "LargeUtf8"]
WORDS = ["a", "b c", "", "1", "true", "~", "x: y", "ü", "- z", "line\nbreak", "0x10", "null", "#", "'"]


def random_document(rng, ys):
    models = []
    for m in range(rng.randint(0, 6)):
        attributes = {}
        for _ in range(rng.randint(0, 8)):
            constraints = None
            if rng.random() < 0.5:
                constraints = ys.FieldConstraints(rng.choice([None] + WORDS), rng.choice([None] + WORDS),
                                                  rng.choice([True, False]))
            metadata = None
            if rng.random() < 0.4:
                metadata = ys.FieldMetaData({rng.choice(WORDS) + str(i): rng.choice(WORDS) for i in range(rng.randint(0, 3))})
            tags = None
            if rng.random() < 0.3:
                tags = [ys.SemanticTag(ys.SemanticTagKey(rng.choice(WORDS) or "k"), rng.choice(WORDS))
                        for _ in range(rng.randint(0, 2))]
            attributes[rng.choice(WORDS) + str(len(attributes))] = ys.Attribute(
                ys.DataType.PrimitiveType(getattr(ys.PrimitiveType, rng.choice(TYPES))), rng.choice([None] + WORDS), metadata, constraints, None, tags)
        sampling = None
        if rng.random() < 0.5:
            method = rng.choice([ys.SamplingMethod.Disabled, ys.SamplingMethod.Head, ys.SamplingMethod.Random])
            sampling = ys.Sampling(rng.choice([None, 1, 5000, 2**64 - 1]), method)
        metadata = None
        if rng.random() < 0.5:
            metadata = ys.ModelMetadata(rng.choice([None, True, False]), rng.choice([None, True, False]))
        models.append(ys.Model(attributes, ys.DataModelReference(f"model-{m}"), rng.choice([None] + WORDS), sampling,
                               metadata, None))
    return ys.Models(rng.choice(WORDS), models)


@pytest.mark.yaml_text
@pytest.mark.parametrize("seed", range(40))
def test_round_trip(ys, seed):
    doc = random_document(random.Random(seed), ys)
    text = doc.to_yaml()
    again = schema_files().read_models_yaml(text)
    assert again.to_dict() == doc.to_dict()
    assert again.to_yaml() == text
    assert ruamel_load(text) == doc.to_dict()
