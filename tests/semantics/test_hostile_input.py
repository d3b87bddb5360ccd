"""Malformed or hostile registry texts end in a ValueError with the reader's message, never in a
crash, a hang or a wrong result."""

import json
import random

import pytest

VALID = json.dumps({
    "models": [{"name": "orders", "grain": "id", "fields": [
        {"column": "id", "roles": [{"kind": "primary_key"}]},
        {"column": "c", "type": "int", "roles": [
            {"kind": "dimension", "label_column": "l", "description": "Größe \"x\"\n"},
            ["metric", None, {"sum": None}],
            {"kind": "metric", "agg": "avg", "of": ["o", "a"], "extra_dimensions": ["d"]},
            {"kind": "join", "to_model": "x", "cardinality": "one_to_one"}]}]},
        ["v", "", "", "", "", [], True, "orders"]],
    "joins": [{"left": "a", "right": "b", "on": [["x", "y"]], "to_data_product": "p"}],
})


def error_of(semantics, text):
    with pytest.raises(ValueError) as info:
        semantics.nested_to_flat_json(text)
    return str(info.value)


def role_doc(role_text):
    return '{"models":[{"name":"m","fields":[{"column":"c","roles":[' + role_text + "]}]}]}"


def test_deep_nesting(semantics):
    # Skipped values may nest without limit; kept ones stop at 128 levels.
    deep = "[" * 100000 + "]" * 100000
    assert semantics.nested_to_flat_json('{"x": ' + deep + "}") == semantics.nested_to_flat_json("{}")
    assert error_of(semantics, "[" * 100000).startswith("invalid type: sequence, expected a string")
    assert error_of(semantics, '{"x": ' + "[" * 100000).startswith("EOF while parsing a list at line 1 column ")
    kept = role_doc('{"kind":"dimension","x":' + "[" * 200 + "]" * 200 + "}")
    assert error_of(semantics, kept).startswith("recursion limit exceeded at line 1 column ")
    # The same member is skipped when the role is read straight from the text... and must still be
    # refused, as the members of a role are kept before they are typed.
    kept_first = role_doc('{"kind":"primary_key","x":' + "{\"a\":" * 150 + "1" + "}" * 150 + "}")
    assert error_of(semantics, kept_first).startswith("recursion limit exceeded")
    shallow = role_doc('{"kind":"primary_key","x":' + "[" * 100 + "]" * 100 + "}")
    assert json.loads(semantics.nested_to_flat_json(shallow))["models"][0]["primary_key"] == "c"


@pytest.mark.parametrize("text,message", [
    ('{"models":[{"name":"\\ud800"}]}', "unexpected end of hex escape"),
    ('{"models":[{"name":"\\udc00"}]}', "lone leading surrogate in hex escape"),
    ('{"models":[{"name":"\\ud800\\u0041"}]}', "lone leading surrogate in hex escape"),
    ('{"models":[{"name":"\\u12"}]}', "invalid escape"),
    ('{"models":[{"name":"m","is_view":1e400}]}', "number out of range"),
    ('{"models":[{"name":"m","is_view":123456789012345678901234567890}]}',
     "invalid type: floating point `1.2345678901234568e29`, expected a boolean"),
    ('{"models":[{"name":"a\x01"}]}', "control character (\\u0000-\\u001F) found while parsing a string"),
])
def test_bad_tokens(semantics, text, message):
    assert error_of(semantics, text).startswith(message + " at line 1 column ")


def test_huge_numbers_in_skipped_values_are_fine(semantics):
    text = '{"x": [1e400, -1e400, 123456789012345678901234567890, 0.0000001e-400], "models": []}'
    assert semantics.nested_to_flat_json(text) == semantics.nested_to_flat_json("{}")


def test_every_truncation_is_refused(semantics):
    for end in range(len(VALID)):
        with pytest.raises(ValueError):
            semantics.nested_to_flat_json(VALID[:end])
    semantics.nested_to_flat_json(VALID)


def test_mutations_never_crash(semantics):
    rng = random.Random(1234)
    alphabet = '{}[]",:\\ \n0123456789-+.eEtrufalsn' + "abcxyz" + "\u00e9\U0001d11e"
    for _ in range(3000):
        chars = list(VALID)
        for _ in range(rng.randint(1, 4)):
            i = rng.randrange(len(chars))
            op = rng.random()
            if op < 0.4:
                chars[i] = rng.choice(alphabet)
            elif op < 0.7:
                del chars[i]
            else:
                chars.insert(i, rng.choice(alphabet))
        text = "".join(chars)
        for call in (semantics.nested_to_flat_json, semantics.nested_to_flat, semantics.SemanticRegistry.from_json):
            try:
                call(text)
            except ValueError as e:
                assert str(e)
