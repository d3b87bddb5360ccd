"""`relates-to` entries in models.yaml: key kinds of the buffered entry, in the plain and the
key-path setting (the failure is reported at the element, a tag failure at the tag's value)."""
import pytest
from bench_hooks import schema_files

HEAD = "api-version: v1\nmodels:\n  - name: orders\n    attributes: {}\n    relates-to:\n      - "


def read(ys, entry, tracked=False):
    return schema_files().read_models_yaml(HEAD + entry + "\n", tracked)


@pytest.mark.parametrize("entry, target", [
    ("{relationship-type: Reference, 1: {name: a}}", {"model": {"name": "a"}}),
    ("{relationship-type: Reference, 0x0: [a, b]}", {"data-product": {"name": "a", "output": "b"}}),
    ("{relationship-type: Reference, model: {0: a, 5: skipped}}", {"model": {"name": "a"}}),
    ("{relationship-type: Reference, model: {name: a, Name: b, description: [x]}}", {"model": {"name": "a"}}),
    ("{relationship-type: Reference, \"model\": {'name': ''}}", {"model": {"name": ""}}),
    ("[GlossaryTerm, g, T-1]", {"name": "g", "term-id": "T-1"}),
    ("{relationship-type: GlossaryTerm, 0: g, 1: T-1, 2: ~}", {"name": "g", "term-id": "T-1"}),
])
def test_entries_read(ys, entry, target):
    written = read(ys, entry).to_dict()["models"][0]["relates-to"][0]
    written.pop("relationship-type")
    assert written == target


REFUSED = [
    ("{relationship-type: Reference, 2: {name: a}}", "models[0].relates-to[0]",
     "invalid value: integer `2`, expected variant index 0 <= i < 2", 9),
    ("{relationship-type: Reference, 18446744073709551615: {name: a}}", "models[0].relates-to[0]",
     "invalid value: integer `18446744073709551615`, expected variant index 0 <= i < 2", 9),
    ("{relationship-type: Reference, 1.5: {name: a}}", "models[0].relates-to[0]",
     "invalid type: floating point `1.5`, expected variant identifier", 9),
    ("{relationship-type: Reference, ~: {name: a}}", "models[0].relates-to[0]",
     "invalid type: unit value, expected variant identifier", 9),
    ("{relationship-type: Reference, model: {true: a}}", "models[0].relates-to[0]",
     "invalid type: boolean `true`, expected field identifier", 9),
    ("{relationship-type: Reference, model: {Name: a}}", "models[0].relates-to[0]", "missing field `name`", 9),
    ("{relationship-type: Reference, model: {name: 7}}", "models[0].relates-to[0]",
     "invalid type: integer `7`, expected a string", 9),
    ("{relationship-type: Reference, model: [a, b]}", "models[0].relates-to[0]",
     "invalid length 2, expected 1 element in sequence", 9),
    ("{relationship-type: Reference, data_product: [a, b]}", "models[0].relates-to[0]",
     "unknown variant `data_product`, expected `data-product` or `model`", 9),
    ("{relationship-type: glossary-term}", "models[0].relates-to[0].relationship-type",
     "unknown variant `glossary-term`, expected one of `Reference`, `Derived`, `GlossaryTerm`", 29),
    ("{relationship-type: [GlossaryTerm]}", "models[0].relates-to[0].relationship-type",
     "invalid type: sequence, expected variant identifier", 29),
    ("[]", "models[0].relates-to[0]", "missing field `relationship-type`", 9),
]


@pytest.mark.yaml_text
@pytest.mark.parametrize("entry, path, message, column", REFUSED)
def test_entries_refused(ys, entry, path, message, column):
    plain = f"{path}: {message} at line 6 column {column}"
    with pytest.raises(ValueError) as e:
        read(ys, entry)
    assert str(e.value) == plain
    with pytest.raises(ValueError) as e:
        read(ys, entry, tracked=True)
    assert str(e.value) == f"{path}: {plain}"
