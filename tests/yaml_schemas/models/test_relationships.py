"""`relates-to` entries of models and attributes: read from YAML and from dicts, written back."""
import textwrap

import pytest
from bench_hooks import schema_files

MODEL_REL = "internally tagged enum ModelRelationshipType"
ATTR_REL = "internally tagged enum AttributeRelationshipType"

READ_BACK = [
    ({"relationship-type": "GlossaryTerm", "name": "glossary-prod", "term-id": "T-1001"},
     {"relationship-type": "GlossaryTerm", "name": "glossary-prod", "term-id": "T-1001"}),
    ({"name": "g", "term-id": "T", "term-value": None, "relationship-type": "GlossaryTerm", "note": "x"},
     {"relationship-type": "GlossaryTerm", "name": "g", "term-id": "T"}),
    (["GlossaryTerm", "g", "T", "gold"], {"relationship-type": "GlossaryTerm", "name": "g", "term-id": "T", "term-value": "gold"}),
    ({"relationship-type": "GlossaryTerm", 0: "g", 1: "T"}, {"relationship-type": "GlossaryTerm", "name": "g", "term-id": "T"}),
    ({"relationship-type": "Reference", "model": {"name": "orders", "description": [1]}},
     {"relationship-type": "Reference", "model": {"name": "orders"}}),
    ({"relationship-type": "Derived", "data-product": ["sales", "daily"]},
     {"relationship-type": "Derived", "data-product": {"name": "sales", "output": "daily"}}),
    ({"relationship-type": "Reference", "model": {0: "orders"}}, {"relationship-type": "Reference", "model": {"name": "orders"}}),
]

REFUSED = [
    ("Reference", f'invalid type: string "Reference", expected {MODEL_REL}'),
    ({"name": "g", "term-id": "T"}, "missing field `relationship-type`"),
    ([], "missing field `relationship-type`"),
    ({"relationship-type": "glossaryTerm"}, "unknown variant `glossaryTerm`, expected one of `Reference`, `Derived`, `GlossaryTerm`"),
    ({"relationship-type": "GlossaryTerm", "name": "g", "term_id": "T"}, "missing field `term-id`"),
    ({"relationship-type": "GlossaryTerm", "name": "g", "term-id": 1001}, "invalid type: integer `1001`, expected a string"),
    (["GlossaryTerm", "g"], "invalid length 1, expected struct GlossaryTermReference with 3 elements"),
    (["GlossaryTerm", "g", "T", "v", "w"], "invalid length 4, expected 3 elements in sequence"),
    ({"relationship-type": "Reference"}, "invalid value: map, expected map with a single key"),
    ({"relationship-type": "Reference", "model": {"name": "a"}, "data-product": ["a", "b"]},
     "invalid value: map, expected map with a single key"),
    (["Reference", {"model": {"name": "orders"}}], "invalid type: sequence, expected string or map"),
    ({"relationship-type": "Reference", "models": {"name": "a"}}, "unknown variant `models`, expected `data-product` or `model`"),
    ({"relationship-type": "Reference", "model": ["a", "b"]}, "invalid length 2, expected 1 element in sequence"),
    ({"relationship-type": "Reference", "model": []}, "invalid length 0, expected struct ModelModelReference with 1 element"),
    ({"relationship-type": "Reference", "data-product": {"name": "a"}}, "missing field `output`"),
    ({"relationship-type": "Reference", "model": {"name": "a", "name2": 1, 0: "b"}}, "duplicate field `name`"),
    ({"relationship-type": "Reference", "model": "orders"}, 'invalid type: string "orders", expected struct ModelModelReference'),
    ({"relationship-type": "Reference", "model": None}, "invalid type: unit value, expected struct ModelModelReference"),
    ({"relationship-type": "Reference", 2: {"name": "a"}}, "invalid value: integer `2`, expected variant index 0 <= i < 2"),
    ({"relationship-type": 5}, "dict keys must have type str"),
]


def model_with(relation):
    return {"name": "orders", "attributes": {}, "relates-to": [relation]}


@pytest.mark.parametrize("entry, written", READ_BACK)
def test_model_relationships_from_dicts(ys, entry, written):
    m = ys.Model.from_dict(model_with(entry))
    assert ys.Models("v1", [m]).to_dict()["models"][0]["relates-to"] == [written]
    assert type(m.relates_to[0]).__name__ == "ModelRelationshipType_" + written["relationship-type"]


@pytest.mark.parametrize("entry, message", REFUSED)
def test_model_relationships_refused(ys, entry, message):
    with pytest.raises(BaseException) as e:
        ys.Model.from_dict(model_with(entry))
    assert str(e.value) == message


def test_attribute_relationships(ys):
    attr = {"data-type": "string", "relates-to": [
        {"relationship-type": "Reference", "model": {"attribute": ["a", "b"], "name": "orders"}},
        {"relationship-type": "Derived", "data-product": [["x"], "n", "o"]},
    ]}
    m = ys.Model.from_dict({"name": "orders", "attributes": {"id": attr}})
    written = ys.Models("v1", [m]).to_dict()["models"][0]["attributes"]["id"]["relates-to"]
    assert written == [
        {"relationship-type": "Reference", "model": {"attribute": ["a", "b"], "name": "orders"}},
        {"relationship-type": "Derived", "data-product": {"attribute": ["x"], "name": "n", "output": "o"}},
    ]
    with pytest.raises(Exception) as e:
        ys.Model.from_dict({"name": "o", "attributes": {"id": {"data-type": "string", "relates-to": [None]}}})
    assert str(e.value) == f"invalid type: unit value, expected {ATTR_REL}"
    with pytest.raises(Exception) as e:
        ys.Model.from_dict({"name": "o", "attributes": {"id": {"data-type": "string", "relates-to": [
            {"relationship-type": "Reference", "model": {"attribute": "a.b", "name": "n"}}]}}})
    assert str(e.value) == 'invalid type: string "a.b", expected a sequence'
    with pytest.raises(TypeError, match="^unsupported type object$"):
        ys.Model.from_dict(model_with(object()))


@pytest.mark.yaml_text
def test_relationships_in_yaml(ys):
    text = textwrap.dedent("""\
        api-version: v1
        models:
          - name: orders
            attributes:
              id:
                data-type: string
                relates-to:
                  - relationship-type: Reference
                    model: {attribute: [a], name: customers}
            relates-to:
              - {name: g, term-id: T-1, relationship-type: GlossaryTerm}
              - [GlossaryTerm, g, T-1]
              - relationship-type: Derived
                data-product: {name: sales, output: daily}
        """)
    doc = schema_files().read_models_yaml(text)
    model = doc.to_dict()["models"][0]
    assert model["relates-to"] == [
        {"relationship-type": "GlossaryTerm", "name": "g", "term-id": "T-1"},
        {"relationship-type": "GlossaryTerm", "name": "g", "term-id": "T-1"},
        {"relationship-type": "Derived", "data-product": {"name": "sales", "output": "daily"}},
    ]
    assert schema_files().read_models_yaml(doc.to_yaml()).to_dict() == doc.to_dict()


YAML_REFUSED = [
    ("- GlossaryTerm", f'models[0].relates-to[0]: invalid type: string "GlossaryTerm", expected {MODEL_REL} at line 5 column 7'),
    ("- {relationship-type: GlossaryTerm, name: g, term-id: 1001}",
     "models[0].relates-to[0]: invalid type: integer `1001`, expected a string at line 5 column 7"),
    ("- {relationship-type: Reference, model: {name: a}, relationship-type: Reference}",
     "models[0].relates-to[0]: duplicate field `relationship-type` at line 5 column 7"),
    ("- {relationship-type: {a: b}}",
     "models[0].relates-to[0].relationship-type: invalid type: map, expected variant identifier at line 5 column 27"),
    # The tag value is read where it stands: its failures carry the tag key.
    ("- {relationship-type: 5}",
     "models[0].relates-to[0].relationship-type: unknown variant `5`, expected one of `Reference`, `Derived`, "
     "`GlossaryTerm` at line 5 column 27"),
    ("- {relationship-type: Reference, 1: {name: a}}", None),
    ("- {relationship-type: Reference, -1: {name: a}}",
     "models[0].relates-to[0]: invalid type: integer `-1`, expected variant identifier at line 5 column 7"),
    ("- {relationship-type: Reference, model: {true: a}}",
     "models[0].relates-to[0]: invalid type: boolean `true`, expected field identifier at line 5 column 7"),
]


@pytest.mark.yaml_text
@pytest.mark.parametrize("entries, message", YAML_REFUSED)
def test_relationships_refused_in_yaml(ys, entries, message):
    text = "api-version: v1\nmodels:\n  - name: orders\n    relates-to:\n    " + entries + "\n    attributes: {}\n"
    if message is None:
        schema_files().read_models_yaml(text)
        return
    with pytest.raises(ValueError) as e:
        schema_files().read_models_yaml(text)
    assert str(e.value) == message
