"""The nested registry reader: shapes accepted and the reader's exact messages."""

import pytest


def read_error(semantics, text):
    with pytest.raises(ValueError) as info:
        semantics.SemanticRegistry.from_json(text)
    return str(info.value)


def model(**fields):
    return {"name": "m", **fields}


def role_doc(role):
    import json

    return json.dumps({"models": [{"name": "m", "fields": [{"column": "c", "roles": [role]}]}]})


# (text, exact message with its position)
POSITIONED = [
    ("", "EOF while parsing a value at line 1 column 0"),
    ("  \n ", "EOF while parsing a value at line 2 column 1"),
    ("null", "invalid type: null, expected struct SemanticRegistry at line 1 column 4"),
    ("42", "invalid type: integer `42`, expected struct SemanticRegistry at line 1 column 2"),
    ('"x"', 'invalid type: string "x", expected struct SemanticRegistry at line 1 column 3'),
    ('{"models": null}', "invalid type: null, expected a sequence at line 1 column 15"),
    ('{"models":[{}]}', "missing field `name` at line 1 column 13"),
    ('{"models":[{"name":"orders","description":null}]}', "invalid type: null, expected a string at line 1 column 46"),
    ('{"models":[{"name":"m","grain":"id","primary_key":"id"}]}', "duplicate field `primary_key` at line 1 column 49"),
    ('{"models":[{"name":5}]}', "invalid type: integer `5`, expected a string at line 1 column 20"),
    ('{"models":[[]]}', "invalid length 0, expected struct SemanticModel with 8 elements at line 1 column 13"),
    ('{"models":[],"models":[]}', "duplicate field `models` at line 1 column 21"),
    ("{} {}", "trailing characters at line 1 column 4"),
    ('{"models": [],}', "trailing comma at line 1 column 15"),
    ('{"models": [] "joins": []}', "expected `,` or `}` at line 1 column 15"),
    ('{"models" []}', "expected `:` at line 1 column 11"),
    ('{"models": [{"name": "m"', "EOF while parsing an object at line 1 column 24"),
    ('{"models": [{"name": "m\\q"}]}', "invalid escape at line 1 column 25"),
]


@pytest.mark.parametrize("text,message", POSITIONED)
def test_messages_with_positions(semantics, text, message):
    assert read_error(semantics, text) == message


# Messages of the nested forms; the position follows " at line ".
MESSAGES = [
    ({"models": [model(fields=[{"type": "int"}])]}, "missing field `column`"),
    ({"joins": [{"right": "b", "on": []}]}, "missing field `left`"),
    ({"joins": [{"left": "a", "on": []}]}, "missing field `right`"),
    ({"joins": [{"left": "a", "right": "b"}]}, "missing field `on`"),
    ({"joins": [{"left": "a", "right": "b", "on": [["a_id"]]}]}, "invalid length 1, expected a tuple of size 2"),
    ({"joins": [{"left": "a", "right": "b", "on": ["a_id", "id"]}]}, 'invalid type: string "a_id", expected a tuple of size 2'),
    ({"joins": [{"left": "a", "right": "b", "on": [["a", "b", "c"]]}]}, "trailing characters"),
    ({"joins": [{"left": "a", "right": "b", "on": [], "cardinality": 3}]}, "expected value"),
    ({"joins": [{"left": "a", "right": "b", "on": [], "cardinality": "many"}]},
     "unknown variant `many`, expected one of `one_to_one`, `one_to_many`, `many_to_one`, `many_to_many`"),
    ({"joins": [["a", "b", [], "many_to_one", None, "x"]]}, "trailing characters"),
    ({"joins": [["a"]]}, "invalid length 1, expected struct Join with 5 elements"),
    ({"joins": {}}, "invalid type: map, expected a sequence"),
    ({"models": [model(fields=[["c", None, [], "extra"]])]}, "trailing characters"),
    ({"models": [model(fields=[[]])]}, "invalid length 0, expected struct FieldDef with 3 elements"),
    ({"models": [model(fields=5)]}, "invalid type: integer `5`, expected a sequence"),
    ({"models": [model(is_view="yes")]}, 'invalid type: string "yes", expected a boolean'),
    ({"models": [model(fields=[{"column": "c", "roles": None}])]}, "invalid type: null, expected a sequence"),
    ({"models": [5]}, "invalid type: integer `5`, expected struct SemanticModel"),
]


@pytest.mark.parametrize("doc,message", MESSAGES)
def test_messages_of_records(semantics, flat_json, doc, message):
    import json

    error = read_error(semantics, json.dumps(doc))
    assert error.startswith(message + " at line 1 column "), error
    with pytest.raises(ValueError, match="^" + __import__("re").escape(message)):
        flat_json(doc)


KINDS = "expected one of `dimension`, `metric`, `join`, `grain`, `primary_key`"
AGGS = "expected one of `count`, `count_distinct`, `sum`, `avg`, `min`, `max`, `expression`"

ROLE_MESSAGES = [
    ({"name": "amount"}, "missing field `kind`"),
    ({"kind": "Metric", "agg": "sum"}, "unknown variant `Metric`, " + KINDS),
    ({"kind": "cube"}, "unknown variant `cube`, " + KINDS),
    ({"kind": 5}, "invalid type: integer `5`, expected variant identifier"),
    ({"kind": "metric"}, "missing field `agg`"),
    ({"kind": "metric", "agg": "median"}, "unknown variant `median`, " + AGGS),
    ({"kind": "metric", "agg": 3}, "invalid type: integer `3`, expected string or map"),
    ({"kind": "metric", "agg": None}, "invalid type: unit value, expected string or map"),
    ({"kind": "metric", "agg": {"sum": None, "avg": None}}, "invalid value: map, expected map with a single key"),
    ({"kind": "metric", "agg": {}}, "invalid value: map, expected map with a single key"),
    ({"kind": "metric", "agg": {"sum": 1}}, "invalid type: integer `1`, expected unit"),
    ({"kind": "metric", "agg": "sum", "of": {"model": "orders"}}, "missing field `column`"),
    ({"kind": "metric", "agg": "sum", "of": 5}, "invalid type: integer `5`, expected struct ColumnRef"),
    ({"kind": "metric", "agg": "sum", "of": ["m", "c", "x"]}, "invalid length 3, expected 2 elements in sequence"),
    ({"kind": "metric", "agg": "sum", "of": ["m"]}, "invalid length 1, expected struct ColumnRef with 2 elements"),
    ({"kind": "metric", "agg": "sum", "extra_dimensions": "d"}, 'invalid type: string "d", expected a sequence'),
    ({"kind": "metric", "agg": "sum", "boolean": None}, "invalid type: unit value, expected a boolean"),
    ({"kind": "join"}, "missing field `to_model`"),
    ({"kind": "join", "to_model": "c", "cardinality": "1:n"},
     "unknown variant `1:n`, expected one of `one_to_one`, `one_to_many`, `many_to_one`, `many_to_many`"),
    ({"kind": "dimension", "pii": "yes"}, 'invalid type: string "yes", expected a boolean'),
    ({"kind": "dimension", "pii": None}, "invalid type: unit value, expected a boolean"),
    ({"kind": "dimension", "description": None}, "invalid type: unit value, expected a string"),
    ({"kind": "dimension", "name": 5}, "invalid type: integer `5`, expected a string"),
    (None, "invalid type: null, expected internally tagged enum Role"),
    (7, "invalid type: integer `7`, expected internally tagged enum Role"),
    ("dimension", 'invalid type: string "dimension", expected internally tagged enum Role'),
    ([], "missing field `kind`"),
    (["primary_key", "x"], "invalid length 1, expected 0 elements in sequence"),
    (["metric", "n"], "invalid length 1, expected struct variant Role::Metric with 7 elements"),
    (["join"], "invalid length 0, expected struct variant Role::Join with 4 elements"),
    (["dimension", None, "", False, None, None, "extra"], "invalid length 6, expected 5 elements in sequence"),
]


@pytest.mark.parametrize("role,message", ROLE_MESSAGES)
def test_messages_of_roles(semantics, role, message):
    error = read_error(semantics, role_doc(role))
    assert error.startswith(message + " at line 1 column "), error


def test_role_errors_point_after_the_role(semantics):
    text = '{"models":[{"name":"m","fields":[{"column":"c","roles":[{"kind":"metric"}]}]}]}'
    # The members of a role are typed once the whole role has been read.
    assert read_error(semantics, text) == "missing field `agg` at line 1 column 73"
    text = '{"models":[{"name":"m","fields":[{"column":"c","roles":[{"kind":"dimension","kind":"join"}]}]}]}'
    assert read_error(semantics, text) == "duplicate field `kind` at line 1 column 82"


def test_text_must_be_strict_json(semantics):
    for text in ['{"models": [],}', "{'models': []}", '{"models": [] /* c */}', '{models: []}', "[1,]", "{} x"]:
        with pytest.raises(ValueError):
            semantics.SemanticRegistry.from_json(text)
