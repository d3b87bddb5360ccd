"""Reading models.yaml: the grammar of models, attributes, constraints, sampling and metadata, with
the reader's exact messages, paths and positions."""
import re
import textwrap

import pytest
from bench_hooks import schema_files

pytestmark = pytest.mark.yaml_text


def read(ys, text, tracked=False):
    return schema_files().read_models_yaml(textwrap.dedent(text), tracked)


def fails(ys, text, tracked=False):
    with pytest.raises(ValueError) as e:
        read(ys, text, tracked)
    return str(e.value)


def doc_with_attribute(body):
    """A document whose one model has the attribute `id` with the given YAML body (indented lines)."""
    lines = textwrap.dedent(body).strip("\n").splitlines()
    return "api-version: v1\nmodels:\n  - name: orders\n    attributes:\n      id:\n" + "".join(
        "        " + line + "\n" for line in lines
    )


def attribute_dict(ys, body):
    return read(ys, doc_with_attribute(body)).to_dict()["models"][0]["attributes"]["id"]


def doc_with_model(body):
    lines = textwrap.dedent(body).strip("\n").splitlines()
    return "api-version: v1\nmodels:\n  - " + "\n    ".join(lines) + "\n"


def model_dict(ys, body):
    return read(ys, doc_with_model(body)).to_dict()["models"][0]


# Attribute bodies and what they read as (in the dict form).
ATTRIBUTES_READ = [
    ("data-type: string", {"data-type": "string"}),
    ('"data-type": string', {"data-type": "string"}),
    ("data-type: string\ndescription: 12", {"data-type": "string", "description": "12"}),
    ("data-type: string\ndescription: ''", {"data-type": "string", "description": ""}),
    ("data-type: string\ndescription: 'null'", {"data-type": "string", "description": "null"}),
    ("data-type: string\ndescription: ~", {"data-type": "string"}),
    # An optional value through an alias: a null named by an alias is absent too.
    ("data-type: &t string\ndescription: *t", {"data-type": "string", "description": "string"}),
    ("data-type: string\nmetadata: &n ~\ndescription: *n\nconstraints: *n", {"data-type": "string"}),
    ("data-type: string\nrelates-to:", {"data-type": "string"}),
    ("data-type: string\nrelates-to: []", {"data-type": "string"}),
    ("data-type: string\nsemantic-tags:", {"data-type": "string"}),
    ("data-type: string\nsemantic-tags: ~", {"data-type": "string"}),
    ("data-type: string\nsemantic-tags: []", {"data-type": "string", "semantic-tags": []}),
    ("data-type: string\nmetadata:", {"data-type": "string"}),
    ("data-type: string\nmetadata: {}", {"data-type": "string", "metadata": {}}),
    ("data-type: string\nmetadata:\n  a: 1\n  b: true\n  c: ~\n  d:", {"data-type": "string", "metadata": {"a": "1", "b": "true", "c": "~", "d": ""}}),
    ("data-type: string\nmetadata: {a: x, b: y, a: z}", {"data-type": "string", "metadata": {"a": "z", "b": "y"}}),
    ("data-type: string\nconstraints:", {"data-type": "string"}),
    ("data-type: string\nconstraints: null", {"data-type": "string"}),
    ("data-type: string\nconstraints: {}", {"data-type": "string", "constraints": {"nullable": True}}),
    ("data-type: string\nconstraints: {nullable: false}", {"data-type": "string", "constraints": {"nullable": False}}),
    ("data-type: string\nconstraints: {max: 10}", {"data-type": "string", "constraints": {"max": "10", "nullable": True}}),
    ("data-type: string\nconstraints: {max: '10', min: ''}", {"data-type": "string", "constraints": {"max": "10", "min": "", "nullable": True}}),
    ("data-type: string\nconstraints: {max: ~, min: true}", {"data-type": "string", "constraints": {"min": "true", "nullable": True}}),
    ("data-type: string\nconstraints: {nullable: TRUE, Max: 1, x: [1, {a: b}], x: 2}", {"data-type": "string", "constraints": {"nullable": True}}),
    ("data-type: string\nsemantic-tags: [{key: k, value: ''}]", {"data-type": "string", "semantic-tags": [{"key": "k", "value": ""}]}),
]


@pytest.mark.parametrize("body, expected", ATTRIBUTES_READ)
def test_attribute_forms(ys, body, expected):
    assert attribute_dict(ys, body) == expected


A = "models[0].attributes.id"
ATTRIBUTE_KEYS = "one of `constraints`, `data-type`, `description`, `metadata`, `relates-to`, `semantic-tags`"
# Attribute bodies and the failure text (path, message, position). The attribute's mapping starts
# at line 6 column 9; its first key there too.
ATTRIBUTES_REFUSED = [
    ("description: x", f"{A}: missing field `data-type` at line 6 column 9"),
    ("{}", f"{A}: missing field `data-type` at line 6 column 9"),
    ("[string]", f"{A}: invalid type: sequence, expected struct Attribute at line 6 column 9"),
    ("data-type: string\nname: n", f"{A}: unknown field `name`, expected {ATTRIBUTE_KEYS} at line 7 column 9"),
    ("data_type: string", f"{A}: unknown field `data_type`, expected {ATTRIBUTE_KEYS} at line 6 column 9"),
    ("description: ~\ndescription: x", f"{A}: duplicate field `description` at line 6 column 9"),
    ("nme: x\ndescription: 1\ndescription: 2", f"{A}: unknown field `nme`, expected {ATTRIBUTE_KEYS} at line 6 column 9"),
    ("description: 1\ndescription: 2\nnme: x", f"{A}: duplicate field `description` at line 6 column 9"),
    ("data-type: string\nrelates-to: ~", f"{A}.relates-to: invalid type: unit value, expected a sequence at line 7 column 21"),
    ("data-type: string\nsemantic-tags: x", f'{A}.semantic-tags: invalid type: string "x", expected a sequence at line 7 column 24'),
    ("data-type: string\nmetadata: [a]", f"{A}.metadata: invalid type: sequence, expected a map at line 7 column 19"),
    ("data-type: string\nmetadata: {a: [1]}", f"{A}.metadata.a: invalid type: sequence, expected a string at line 7 column 23"),
    ("data-type: string\ndescription: {a: 1}", f"{A}.description: invalid type: map, expected a string at line 7 column 22"),
    ("data-type: string\nconstraints: [1]", f"{A}.constraints: invalid type: sequence, expected struct FieldConstraints at line 7 column 22"),
    ("data-type: string\nconstraints: 5", f"{A}.constraints: invalid type: integer `5`, expected struct FieldConstraints at line 7 column 22"),
    ("data-type: string\nconstraints: {min: 1, min: 2}", f"{A}.constraints: duplicate field `min` at line 7 column 22"),
    ("data-type: string\nconstraints: {nullable: yes}", f'{A}.constraints.nullable: invalid type: string "yes", expected a boolean at line 7 column 33'),
    ("data-type: string\nconstraints: {nullable: 1}", f"{A}.constraints.nullable: invalid type: integer `1`, expected a boolean at line 7 column 33"),
    ("data-type: string\nconstraints: {nullable: ~}", f"{A}.constraints.nullable: invalid type: unit value, expected a boolean at line 7 column 33"),
    ("data-type: string\nconstraints: {max: [1]}", f"{A}.constraints.max: invalid type: sequence, expected a string at line 7 column 28"),
    ("data-type: string\nsemantic-tags: [{key: '', value: v}]", f"{A}.semantic-tags[0].key: shorter than 1 characters at line 7 column 31"),
    ("data-type: string\nsemantic-tags: [{key: k}]", f"{A}.semantic-tags[0]: missing field `value` at line 7 column 25"),
    ("data-type: string\nsemantic-tags: [{key: k, note: x}]", f"{A}.semantic-tags[0]: unknown field `note`, expected `key` or `value` at line 7 column 34"),
    ("data-type: string\nsemantic-tags: [[k, v]]", f"{A}.semantic-tags[0]: invalid type: sequence, expected struct SemanticTag at line 7 column 25"),
]


@pytest.mark.parametrize("body, message", ATTRIBUTES_REFUSED)
def test_attribute_refusals(ys, body, message):
    assert fails(ys, doc_with_attribute(body)) == message


def test_key_path_setting(ys):
    text = doc_with_attribute("data-type: string\nnme: x")
    assert fails(ys, text, tracked=True) == (
        f"{A}.nme: {A}: unknown field `nme`, expected {ATTRIBUTE_KEYS} at line 7 column 9")
    text = doc_with_attribute("data-type: string\nconstraints: {nullable: 1}")
    assert fails(ys, text, tracked=True).startswith(f"{A}.constraints.nullable: {A}.constraints.nullable: invalid type")
    assert fails(ys, "api-version: v1\n", tracked=True) == "missing field `models`"


def test_attribute_alias(ys):
    text = """\
    api-version: v1
    models:
      - name: a
        attributes:
          id: &col {data-type: int64, description: shared}
      - name: b
        attributes:
          id: *col
    """
    models = read(ys, text).to_dict()["models"]
    assert models[0]["attributes"] == models[1]["attributes"] == {"id": {"data-type": "int64", "description": "shared"}}


def test_attribute_order_and_repeats(ys):
    m = model_dict(ys, """\
    name: orders
    attributes:
      b: {data-type: string}
      a: {data-type: int64}
      b: {data-type: bool}
      1: {data-type: date}
    """)
    assert list(m["attributes"].items()) == [("b", {"data-type": "bool"}), ("a", {"data-type": "int64"}),
                                             ("1", {"data-type": "date"})]


# Past a few entries the attributes are looked up by hash: a repeat keeps its first place at every
# size, also right where the lookup table grows.
@pytest.mark.parametrize("count", [8, 9, 16, 17, 33, 40])
def test_repeats_in_long_attribute_lists(ys, count):
    names = [f"column_{i}" for i in range(count)]
    lines = [f"  {n}: {{data-type: int64}}" for n in names]
    lines += [f"  {names[0]}: {{data-type: bool}}", f"  {names[-1]}: {{data-type: date}}"]
    m = model_dict(ys, "name: orders\nattributes:\n" + "\n".join(lines))
    expected = {n: {"data-type": "int64"} for n in names}
    expected[names[0]] = {"data-type": "bool"}
    expected[names[-1]] = {"data-type": "date"}
    assert list(m["attributes"].items()) == list(expected.items())


MODELS_READ = [
    ("name: orders\nattributes:", {"attributes": {}, "name": "orders"}),
    ("name: orders\nattributes: {}\nrelates-to:", {"attributes": {}, "name": "orders"}),
    ("name: orders\nattributes: {}\ndescription: ~", {"attributes": {}, "name": "orders"}),
    ("name: orders\nattributes: {}\nmetadata: {}", {"attributes": {}, "name": "orders", "metadata": {}}),
    ("name: orders\nattributes: {}\nmetadata: {deprecated: TRUE, document_collection: ~}",
     {"attributes": {}, "name": "orders", "metadata": {"deprecated": True}}),
    ("name: orders\nattributes: {}\nsampling: {method: head}", {"attributes": {}, "name": "orders", "sampling": {"method": "head"}}),
    ("name: orders\nattributes: {}\nsampling: {limit: 100, method: random}",
     {"attributes": {}, "name": "orders", "sampling": {"limit": 100, "method": "random"}}),
    ("name: orders\nattributes: {}\nsampling: {method: disabled, limit: 0x10}",
     {"attributes": {}, "name": "orders", "sampling": {"limit": 16, "method": "disabled"}}),
    ("name: orders\nattributes: {}\nsampling: {method: 'head', limit: ~}", {"attributes": {}, "name": "orders", "sampling": {"method": "head"}}),
    ("name: orders\nattributes: {}\nsampling: {method: !random }", {"attributes": {}, "name": "orders", "sampling": {"method": "random"}}),
    ("name: orders\nattributes: {}\nsampling: {method: head, limit: 18446744073709551615, x: [{a: 1}]}",
     {"attributes": {}, "name": "orders", "sampling": {"limit": 18446744073709551615, "method": "head"}}),
]


@pytest.mark.parametrize("body, expected", MODELS_READ)
def test_model_forms(ys, body, expected):
    assert model_dict(ys, body) == expected


M = "models[0]"
MODEL_KEYS = "one of `attributes`, `description`, `name`, `sampling`, `metadata`, `relates-to`"
PATTERN = 'doesn\'t match pattern "^[a-z][a-z0-9_-]*$"'
SAMPLING_METHODS = "one of `disabled`, `head`, `random`"
MODELS_REFUSED = [
    ("description: x", f"{M}: missing field `attributes` at line 3 column 5"),
    ("attributes: {}", f"{M}: missing field `name` at line 3 column 5"),
    ("name:\nattributes: {}", f"{M}.name: shorter than 1 characters at line 3 column 10"),
    ("name: 123\nattributes: {}", f"{M}.name: {PATTERN} at line 3 column 11"),
    ("name: Orders\nfoo: 1", f"{M}.name: {PATTERN} at line 3 column 11"),
    ("foo: 1\nname: Orders", f"{M}: unknown field `foo`, expected {MODEL_KEYS} at line 3 column 5"),
    ("Name: orders", f"{M}: unknown field `Name`, expected {MODEL_KEYS} at line 3 column 5"),
    ("name: [a]", f"{M}.name: invalid type: sequence, expected a string at line 3 column 11"),
    ("name: orders\nattributes: ~", f"{M}.attributes: invalid type: unit value, expected a map at line 4 column 17"),
    ("name: orders\nattributes: {}\nrelates-to: ~", f"{M}.relates-to: invalid type: unit value, expected a sequence at line 5 column 17"),
    ("name: orders\nname: orders", f"{M}: duplicate field `name` at line 3 column 5"),
    ("name: orders\nattributes: {}\nsampling: {limit: 0, method: head}",
     f"{M}.sampling.limit: invalid value: integer `0`, expected a nonzero u64 at line 5 column 23"),
    ("name: orders\nattributes: {}\nsampling: {limit: '5', method: head}",
     f'{M}.sampling.limit: invalid type: string "5", expected a nonzero u64 at line 5 column 23'),
    ("name: orders\nattributes: {}\nsampling: {limit: -1, method: head}",
     f"{M}.sampling.limit: invalid type: integer `-1`, expected a nonzero u64 at line 5 column 23"),
    ("name: orders\nattributes: {}\nsampling: {method: Head}",
     f"{M}.sampling.method: unknown variant `Head`, expected {SAMPLING_METHODS} at line 5 column 24"),
    ("name: orders\nattributes: {}\nsampling: {method: }",
     f"{M}.sampling.method: unknown variant ``, expected {SAMPLING_METHODS} at line 5 column 24"),
    ("name: orders\nattributes: {}\nsampling: {method: !Random }",
     f"{M}.sampling.method: unknown variant `Random`, expected {SAMPLING_METHODS} at line 5 column 24"),
    ("name: orders\nattributes: {}\nsampling: {method: !random yes}",
     f'{M}.sampling.method: invalid value: string "yes", expected null at line 5 column 24'),
    ("name: orders\nattributes: {}\nsampling: {method: [head]}",
     f"{M}.sampling.method: invalid type: sequence, expected a YAML tag starting with '!' at line 5 column 24"),
    ("name: orders\nattributes: {}\nsampling: {limit: 5}", f"{M}.sampling: missing field `method` at line 5 column 15"),
    ("name: orders\nattributes: {}\nsampling: {Method: head}", f"{M}.sampling: missing field `method` at line 5 column 15"),
    ("name: orders\nattributes: {}\nsampling: {limit: ~, limit: 5}", f"{M}.sampling: duplicate field `limit` at line 5 column 15"),
    ("name: orders\nattributes: {}\nsampling: [head]", f"{M}.sampling: invalid type: sequence, expected struct Sampling at line 5 column 15"),
    ("name: orders\nattributes: {}\nmetadata: {document-collection: true}",
     f"{M}.metadata: unknown field `document-collection`, expected `document_collection` or `deprecated` at line 5 column 16"),
    ("name: orders\nattributes: {}\nmetadata: {deprecated: ~, deprecated: true}", f"{M}.metadata: duplicate field `deprecated` at line 5 column 15"),
    ("name: orders\nattributes: {}\nmetadata: {deprecated: 'true'}",
     f'{M}.metadata.deprecated: invalid type: string "true", expected a boolean at line 5 column 28'),
    ("name: orders\nattributes: {}\nmetadata: [1]", f"{M}.metadata: invalid type: sequence, expected struct ModelMetadata at line 5 column 15"),
]


@pytest.mark.parametrize("body, message", MODELS_REFUSED)
def test_model_refusals(ys, body, message):
    assert fails(ys, doc_with_model(body)) == message


DOCUMENTS = [
    ("", "EOF while parsing a value"),
    ("# only a comment\n", "EOF while parsing a value"),
    ("api-version: v1\nmodels: []\n---\napi-version: v2\nmodels: []\n",
     "deserializing from YAML containing more than one document is not supported"),
    ("[]", "invalid type: sequence, expected struct Models"),
    ("~", "invalid type: unit value, expected struct Models"),
    ("models: []", "missing field `api-version`"),
    ("api-version: v1", "missing field `models`"),
    ("api-version: v1\nmodels: ~", "models: invalid type: unit value, expected a sequence at line 2 column 9"),
    ("api-version: v1\nversion: 2\nmodels: []", "unknown field `version`, expected `api-version` or `models` at line 2 column 1"),
    ("api-version: v1\napi-version: v2", "duplicate field `api-version`"),
    ("api-version: [v1]\nmodels: []", "api-version: invalid type: sequence, expected a string at line 1 column 14"),
    ("api-version: v1\nmodels:\n  - ", "models[0]: missing field `attributes` at line 3 column 4"),
    ("api-version: v1\nmodels: [orders]", 'models[0]: invalid type: string "orders", expected struct Model at line 2 column 10'),
]


@pytest.mark.parametrize("text, message", DOCUMENTS)
def test_documents(ys, text, message):
    assert fails(ys, text) == message


def test_document_values(ys):
    assert read(ys, "api-version: 2\nmodels:").to_dict() == {"api-version": "2", "models": []}
    two = read(ys, "api-version: v1\nmodels:\n- {name: a, attributes: {}}\n- {name: a, attributes: {}}\n")
    assert [m["name"] for m in two.to_dict()["models"]] == ["a", "a"]


def test_nesting_and_alias_limits(ys):
    # Fields nest through their data types: each list level is three nested mappings.
    def nested(levels):
        data_type = "string"
        for _ in range(levels):
            data_type = "{list: {value-type: {data-type: " + data_type + "}}}"
        return "api-version: v1\nmodels:\n  - name: x\n    attributes:\n      id: {data-type: " + data_type + "}\n"

    read(ys, nested(38))
    message = fails(ys, nested(60))
    assert message.startswith("recursion limit exceeded at line 5 column "), message
    # Aliases inside a buffered relationship entry are expanded; a billion-laughs entry must stop.
    levels = ["a0: &a0 [x, x, x, x, x, x, x, x, x]"] + [
        f"a{i}: &a{i} [" + ", ".join([f"*a{i - 1}"] * 9) + "]" for i in range(1, 9)]
    entry = "{relationship-type: GlossaryTerm, name: g, term-id: t, " + ", ".join(levels) + "}"
    text = "api-version: v1\nmodels:\n  - name: x\n    attributes: {}\n    relates-to:\n      - " + entry + "\n"
    assert "repetition limit exceeded" in fails(ys, text)


def wide_alias_models(fields, models):
    """One anchored attribute map of `fields` attributes shared by `models` models."""
    lines = ["api-version: v1", "models:", "  - name: m0", "    attributes: &shared"]
    lines += [f"      f{i}: {{data-type: string}}" for i in range(fields)]
    lines += [f"  - {{name: m{j}, attributes: *shared}}" for j in range(1, models)]
    return "\n".join(lines) + "\n"


@pytest.mark.parametrize("tracked", [False, True])
def test_alias_amplification_hits_the_repetition_budget(ys, tracked):
    # 113 KiB of text that replays four million attributes: refused before it is built.
    message = fails(ys, wide_alias_models(2000, 2000), tracked)
    # The tracked setting puts the key path in front, as for every failure: that of the model whose
    # alias passes the budget.
    assert re.fullmatch(r"models\[\d+\]\.attributes: repetition limit exceeded" if tracked
                        else "repetition limit exceeded", message), message
    doc = read(ys, wide_alias_models(40, 40), tracked).to_dict()
    assert len(doc["models"]) == 40 and all(len(m["attributes"]) == 40 for m in doc["models"])


@pytest.mark.parametrize("text", ["\x00\x01", "api-version: v1\nmodels: [", "a: b: c", "\t- x", "\xff\xfe"])
def test_malformed_text_is_refused_cleanly(ys, text):
    with pytest.raises(ValueError):
        read(ys, text)


def test_large_attribute_map_keeps_first_positions(ys):
    names = [f"c{i}" for i in range(40)]
    body = "".join(f"  {n}: {{data-type: string}}\n" for n in names) + "  c3: {data-type: int64}\n  c39: {data-type: bool}\n"
    m = model_dict(ys, "name: orders\nattributes:\n" + body)
    assert list(m["attributes"]) == names
    assert m["attributes"]["c3"] == {"data-type": "int64"} and m["attributes"]["c39"] == {"data-type": "bool"}


def test_maps_and_lists_of_one_type_read_one_after_another(ys):
    # Each map and list takes the room the previous one of its type needed: models whose attribute
    # maps, metadata maps and tag lists grow and shrink from one to the next (a repeated key among
    # them) read as each reads alone.
    def model(i, attributes, metadata, tags):
        lines = [f"name: m{i}", "attributes:"]
        for a in range(attributes):
            lines.append(f"  c{a}:")
            lines.append("    data-type: int64")
            if metadata:
                lines.append("    metadata: {" + ", ".join(f"k{k}: v{k}" for k in range(metadata)) + ", k0: again}")
            if tags:
                lines.append("    semantic-tags: [" + ", ".join(f"{{key: t{t}, value: x}}" for t in range(tags)) + "]")
        if attributes > 1:
            lines.append("  c0: {data-type: bool}")
        return lines

    shapes = [(70, 9, 40), (1, 1, 1), (0, 0, 0), (12, 70, 2), (3, 2, 0), (40, 0, 70), (2, 3, 3)]
    models = [model(i, *shape) for i, shape in enumerate(shapes)]
    together = read(ys, "api-version: v1\nmodels:\n" + "".join(
        "  - " + "\n    ".join(lines) + "\n" for lines in models)).to_dict()["models"]
    alone = [model_dict(ys, "\n".join(lines)) for lines in models]
    assert together == alone
    assert [len(m["attributes"]) for m in together] == [70, 1, 0, 12, 3, 40, 2]
    assert together[0]["attributes"]["c0"] == {"data-type": "bool"}
    assert together[3]["attributes"]["c5"]["metadata"]["k0"] == "again"
    assert len(together[5]["attributes"]["c1"]["semantic-tags"]) == 70
