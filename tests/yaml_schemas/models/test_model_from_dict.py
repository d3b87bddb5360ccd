"""Model.from_dict: models read straight from Python mappings."""
import collections.abc

import pytest

ATTR = {"data-type": "string"}


def model(**extra):
    d = {"name": "orders", "attributes": {"id": dict(ATTR)}}
    d.update(extra)
    return d


def test_minimal_model(ys):
    m = ys.Model.from_dict({"name": "orders", "attributes": {}})
    assert m.attributes == {} and m.description is None and m.sampling is None and m.metadata is None
    assert m.relates_to == []
    m = ys.Model.from_dict({"name": "orders", "attributes": {"b": ATTR, "a": ATTR}})
    assert list(m.attributes) == ["b", "a"]


def test_full_model_reads_back_in_written_form(ys):
    d = {
        "attributes": {
            "id": {
                "constraints": {"max": "9", "min": "", "nullable": False},
                "data-type": "int64",
                "description": "the id",
                "metadata": {"b": "1", "a": "2"},
                "semantic-tags": [{"key": "k", "value": "v"}],
            }
        },
        "description": "orders",
        "name": "orders",
        "sampling": {"limit": 5, "method": "random"},
        "metadata": {"document_collection": True, "deprecated": False},
    }
    m = ys.Model.from_dict(d)
    assert ys.Models("1", [m]).to_dict() == {"api-version": "1", "models": [d]}


E = Exception
T = TypeError
V = ValueError
BAD_CASES = [
    ({}, E, "missing field `attributes`"),
    ({"attributes": {}}, E, "missing field `name`"),
    (model(foo=1), E, "unknown field `foo`, expected one of `attributes`, `description`, `name`, `sampling`, `metadata`, `relates-to`"),
    ({"name": "Orders", "attributes": {}}, E, 'doesn\'t match pattern "^[a-z][a-z0-9_-]*$"'),
    ({"name": None, "attributes": {}}, T, "unexpected type: 'NoneType' object cannot be converted to 'PyString'"),
    ({"name": 123, "attributes": {}}, T, "unexpected type: 'int' object cannot be converted to 'PyString'"),
    (model(**{"relates-to": None}), T, "unexpected type: 'NoneType' object cannot be converted to 'Sequence'"),
    ({"name": "x", "attributes": {"id": {"data-type": None}}}, E, "invalid type: unit value, expected a primitive type or complex type"),
    ({"name": "x", "attributes": {"id": {"data-type": "string", "name": "n"}}}, E,
     "unknown field `name`, expected one of `constraints`, `data-type`, `description`, `metadata`, `relates-to`, `semantic-tags`"),
    ({"name": "x", "attributes": {"id": {}}}, E, "missing field `data-type`"),
    ({"name": "x", "attributes": {"id": []}}, T, "unexpected type: 'list' object cannot be converted to 'Mapping'"),
    ({"name": "x", "attributes": {1: ATTR}}, T, "unexpected type: 'int' object cannot be converted to 'PyString'"),
    ({"name": "x", "attributes": {}, 1: 2}, T, "dict keys must have type str"),
    ({"name": "x", "attributes": {"id": {"data-type": "string", 1: 2}}}, T, "dict keys must have type str"),
    (model(sampling={"limit": 0, "method": "head"}), E, "invalid value: integer `0`, expected a nonzero u64"),
    (model(sampling={"limit": False, "method": "head"}), E, "invalid value: integer `0`, expected a nonzero u64"),
    (model(sampling={"method": "HEAD"}), E, "unknown variant `HEAD`, expected one of `disabled`, `head`, `random`"),
    (model(sampling={"method": {}}), V, "expected tagged enum dict to have exactly 1 key"),
    (model(sampling={"method": {1: None}}), T, "dict keys must have type str"),
    (model(sampling={"method": None}), T, "expected either a str or dict for enum"),
    (model(sampling={}), E, "missing field `method`"),
    (model(sampling={"limit": 3}), E, "missing field `method`"),
    (model(sampling={"method": "head", "method2": 1, 1: 2}), T, "dict keys must have type str"),
    (model(metadata={"owner": "me"}), E, "unknown field `owner`, expected `document_collection` or `deprecated`"),
    ({"name": "x", "attributes": {"id": {"data-type": "string", "constraints": {"max": 5}}}}, T,
     "unexpected type: 'int' object cannot be converted to 'PyString'"),
    ({"name": "x", "attributes": {"id": {"data-type": "string", "metadata": {"a": None}}}}, T,
     "unexpected type: 'NoneType' object cannot be converted to 'PyString'"),
    ({"name": "x", "attributes": {"id": {"data-type": "string", "metadata": {1: "a"}}}}, T,
     "unexpected type: 'int' object cannot be converted to 'PyString'"),
    ({"name": "x", "attributes": {"id": {"data-type": "string", "semantic-tags": [{"key": "", "value": "v"}]}}}, E,
     "shorter than 1 characters"),
    ({"name": "x", "attributes": {"id": {"data-type": "string", "semantic-tags": [{"key": "k"}]}}}, E, "missing field `value`"),
    ({"name": "x", "attributes": {"id": {"data-type": "string", "semantic-tags": [{"note": "k"}]}}}, E,
     "unknown field `note`, expected `key` or `value`"),
]


@pytest.mark.parametrize("value, kind, message", BAD_CASES)
def test_refusals(ys, value, kind, message):
    with pytest.raises(BaseException) as e:
        ys.Model.from_dict(value)
    assert type(e.value) is kind
    assert str(e.value) == message


def test_not_a_mapping(ys):
    with pytest.raises(TypeError, match=r"^unexpected type: 'list' object cannot be converted to 'Mapping'$"):
        ys.Model.from_dict([])


@pytest.mark.parametrize(
    "sampling, expected",
    [
        ({"method": {"head": object()}}, {"method": "head"}),
        ({"method": "head", "limit": True}, {"limit": 1, "method": "head"}),
        ({"method": "head", "limit": None}, {"method": "head"}),
        ({"method": "head", "extra": [1]}, {"method": "head"}),
    ],
)
def test_sampling_forms(ys, sampling, expected):
    m = ys.Model.from_dict(model(sampling=sampling))
    assert ys.Models("1", [m]).to_dict()["models"][0]["sampling"] == expected


def test_negative_limit_raises_interpreter_error(ys):
    with pytest.raises(OverflowError):
        ys.Model.from_dict(model(sampling={"method": "head", "limit": -1}))


@pytest.mark.parametrize(
    "constraints, expected",
    [
        ({}, {"nullable": True}),
        ({"nullable": None}, {"nullable": False}),
        ({"nullable": "no"}, {"nullable": True}),
        ({"max": None, "other": [1]}, {"nullable": True}),
    ],
)
def test_constraints_truth_values(ys, constraints, expected):
    m = ys.Model.from_dict({"name": "x", "attributes": {"id": {"data-type": "string", "constraints": constraints}}})
    assert ys.Models("1", [m]).to_dict()["models"][0]["attributes"]["id"]["constraints"] == expected


def test_metadata_truth_values_and_lists(ys):
    m = ys.Model.from_dict(model(metadata={"deprecated": "yes"}))
    assert (m.metadata.deprecated, m.metadata.document_collection) == (True, None)
    for tags in ("", set(), frozenset(), None):
        attr = {"data-type": "string", "semantic-tags": tags, "relates-to": ""}
        ys.Model.from_dict({"name": "x", "attributes": {"id": attr}})
    m = ys.Model.from_dict(model(**{"relates-to": ""}))
    assert m.relates_to == []


class Mapping(collections.abc.Mapping):
    def __init__(self, data):
        self._data = data

    def __getitem__(self, k):
        return self._data[k]

    def __iter__(self):
        return iter(self._data)

    def __len__(self):
        return len(self._data)


class BrokenKeys(Mapping):
    def keys(self):
        raise KeyError("broken")


def test_abstract_mappings(ys):
    m = ys.Model.from_dict(Mapping({"name": "x", "attributes": Mapping({"id": Mapping(ATTR)})}))
    assert list(m.attributes) == ["id"]
    with pytest.raises(KeyError, match="broken"):
        ys.Model.from_dict(BrokenKeys({"name": "x"}))


def nested_lists(depth):
    data_type = "int"
    for _ in range(depth):
        data_type = {"list": {"value-type": {"data-type": data_type}}}
    return data_type


def nested_dictionaries(depth):
    data_type = "int"
    for _ in range(depth):
        data_type = {"dictionary": {"key-type": data_type, "value-type": "int"}}
    return data_type


@pytest.mark.parametrize("nest, deepest", [(nested_lists, 41), (nested_dictionaries, 62)])
def test_nesting_budget(ys, nest, deepest):
    # Every mapping spends one of 128 levels, as in the YAML form: the model, its attributes and
    # the attribute spend three, each list three (the data type, its body, the element field),
    # each dictionary two, and the innermost data type one.
    ys.Model.from_dict({"name": "x", "attributes": {"id": {"data-type": nest(deepest)}}})
    with pytest.raises(Exception, match="^recursion limit exceeded$"):
        ys.Model.from_dict({"name": "x", "attributes": {"id": {"data-type": nest(deepest + 1)}}})


def test_self_containing_mapping_is_refused(ys):
    # A data type that holds itself through its element field must end, not exhaust the stack.
    field = {"data-type": None}
    field["data-type"] = {"list": {"value-type": field}}
    with pytest.raises(Exception) as e:
        ys.Model.from_dict({"name": "x", "attributes": {"id": field}})
    assert type(e.value) is Exception and str(e.value) == "recursion limit exceeded"
