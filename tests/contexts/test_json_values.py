"""JSON values to and from Python, through the context classes that use the conversions."""
import json
import sys

import pytest

from context_docs import read_execution  # noqa: F401

UNSUPPORTED = "Unsupported type for serialization to JSON"


class IndexOnly:
    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class ThreeItems:
    def __getitem__(self, i):
        if i > 2:
            raise IndexError(i)
        return i * 10


class BadKey:
    def __str__(self):
        raise RuntimeError("no text")

    def __hash__(self):
        return 1


class StrSub(str):
    pass


def typed(value):
    """`value` with the type of every number, text and container beside it: an int that became a
    float (or True that became 1) compares equal to what it was, its typed form does not."""
    if isinstance(value, list):
        return list, [typed(v) for v in value]
    if isinstance(value, dict):
        return dict, [(k, typed(v)) for k, v in value.items()]
    return type(value), value


def round_trip(bindings, value):
    """A value through py_to_json and back through json_to_py."""
    return bindings.ComputeDriverContext("spark", "1", {"v": value}).data["v"]


@pytest.mark.parametrize(
    "value, expected",
    [
        (True, True),
        (1, 1),
        (-5, -5),
        (2**63 - 1, 2**63 - 1),
        (-(2**63), -(2**63)),
        (None, None),
        ("text", "text"),
        (StrSub("sub"), "sub"),
        ((1, "a", None), [1, "a", None]),
        (b"ab", [97, 98]),
        (bytearray(b"a"), [97]),
        (range(3), [0, 1, 2]),
        (IndexOnly(7), 7),
        (ThreeItems(), [0, 10, 20]),
        ([], []),
        ((), []),
        ({}, {}),
        ({"b": 1, "a": {"d": [1, {"c": None}]}}, {"b": 1, "a": {"d": [1, {"c": None}]}}),
    ],
)
def test_supported_values(bindings, value, expected):
    assert typed(round_trip(bindings, value)) == typed(expected)


def test_bool_is_not_an_integer(bindings):
    assert round_trip(bindings, True) is True
    assert round_trip(bindings, 1) is not True


@pytest.mark.parametrize(
    "value",
    [
        1.5,
        [2.0],
        {"a": {"b": 0.5}},
        2**63,
        -(2**63) - 1,
        {1, 2},
        frozenset(),
        (x for x in []),
        iter([1]),
        {"a": {1: "x"}},
        "\ud800",
        [object()],
        float("nan"),
    ],
)
def test_unsupported_values(bindings, value):
    with pytest.raises(Exception) as info:
        bindings.ComputeDriverContext("spark", "1", {"v": value})
    assert type(info.value) is Exception
    assert str(info.value) == UNSUPPORTED


def test_self_containing_values_are_refused(bindings):
    loop = []
    loop.append(loop)
    nested = {}
    nested["n"] = nested
    for value in (loop, nested):
        with pytest.raises(Exception, match=UNSUPPORTED):
            bindings.ComputeDriverContext("spark", "1", {"v": value})


def test_deep_but_bounded_nesting_converts(bindings):
    value = 0
    for _ in range(100):
        value = [value]
    assert round_trip(bindings, value) == value


def test_top_level_keys_are_rendered_with_str(bindings):
    data = bindings.ComputeDriverContext("spark", "1", {1: "a", None: "n", (1, 2): "t"}).data
    assert data == {"1": "a", "None": "n", "(1, 2)": "t"}


def test_keys_that_render_alike_keep_the_first_place_and_the_last_value(bindings):
    data = bindings.ComputeDriverContext("spark", "1", {1: "a", "x": 0, "1": "b"}).data
    assert list(data.items()) == [("1", "b"), ("x", 0)]


def test_unprintable_and_surrogate_keys(bindings, monkeypatch):
    reported = []
    monkeypatch.setattr(sys, "unraisablehook", lambda info: reported.append(info.exc_value))
    data = bindings.ComputeDriverContext("spark", "1", {BadKey(): 1, "\ud800x\udfff": 2}).data
    assert list(data) == ["<unprintable BadKey object>", "\ufffdx\ufffd"]
    assert [str(e) for e in reported] == ["no text"]


def test_key_order_survives_both_ways(bindings, read_execution):
    assert list(bindings.ComputeDriverContext("spark", "1", {"b": 1, "a": 2}).data) == ["b", "a"]
    doc = {"data_product": "d", "inputs": [], "output_ports": [],
           "compute_driver": {"name": "n", "version": "v", "data": {"z": 1, "a": {"y": 1, "b": 2}, "z2": 0}}}
    data = read_execution(doc).compute_driver.data
    assert list(data) == ["z", "a", "z2"]
    assert list(data["a"]) == ["y", "b"]


def test_json_numbers_reach_python_unchanged(read_execution):
    text = json.dumps({"data_product": "d", "inputs": [], "output_ports": []})[:-1]
    text += ', "compute_driver": {"name": "n", "version": "v", "data": {"u": 18446744073709551615, ' \
            '"i": -9223372036854775808, "f": 1.0, "e": 1e3, "big": 123456789012345678901234567890}}}'
    data = read_execution(text).compute_driver.data
    assert [typed(data[k]) for k in ("u", "i", "f", "e")] == [
        (int, 18446744073709551615), (int, -9223372036854775808), (float, 1.0), (float, 1000.0)]
    assert type(data["big"]) is float


def test_returned_objects_are_copies(bindings):
    ctx = bindings.ComputeDriverContext("spark", "1", {"a": [1]})
    first = ctx.data
    first["a"].append(2)
    first["b"] = 1
    assert ctx.data == {"a": [1]}
    assert ctx.data is not ctx.data
