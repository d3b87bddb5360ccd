"""Data types read from plain Python values (through Model.from_dict) and written back as dicts
(through Models.to_dict)."""

import collections.abc

import pytest

F = {"data-type": "int64", "name": "x"}

PRIMITIVE_NAMES = (
    "`string`, `utf8`, `bool`, `date`, `number`, `int`, `float`, `double`, `vector`, `uint8`, `uint16`, "
    "`uint32`, `uint64`, `int8`, `int16`, `int32`, `int64`, `float16`, `float32`, `float64`, `date32`, "
    "`date64`, `binary`, `large_binary`, `large_string`, `large_utf8`, `binary_view`, `string_view`"
)
COMPLEX_KEYS = (
    "`binary`, `timestamp`, `duration`, `time32`, `time64`, `list`, `large_list`, `list_view`, "
    "`large_list_view`, `struct`, `decimal128`, `map`, `dictionary`, `vector_embeddings`"
)
EXPECTED = "expected a primitive type or complex type"


def read_model(ys, data_type):
    return ys.Model.from_dict({"name": "m", "attributes": {"a": {"data-type": data_type}}})


def read(ys, data_type):
    return read_model(ys, data_type).attributes["a"].data_type


def written(ys, model):
    return ys.Models("v1", [model]).to_dict()["models"][0]["attributes"]["a"]["data-type"]


class FrozenMapping(collections.abc.Mapping):
    def __init__(self, data):
        self._data = dict(data)

    def __getitem__(self, key):
        return self._data[key]

    def __iter__(self):
        return iter(self._data)

    def __len__(self):
        return len(self._data)


class Items(collections.abc.Sequence):
    def __init__(self, items):
        self._items = list(items)

    def __getitem__(self, i):
        return self._items[i]

    def __len__(self):
        return len(self._items)


class LoudInt(int):
    """An int whose own text and bit length say nothing about its value."""

    def __str__(self):
        return "loud"

    __repr__ = __str__

    def bit_length(self):
        return 1


# (input, its written dict form)
ACCEPTED = [
    ("int", "int"),
    ("binary", "binary"),
    ("string_view", "string_view"),
    ({"binary": {"length": 16}}, {"binary": {"length": 16}}),
    ({"binary": {"length": True}}, {"binary": {"length": 1}}),
    ({"vector_embeddings": {"dimensions": 2**64 - 1}}, {"vector_embeddings": {"dimensions": 2**64 - 1}}),
    ({"timestamp": {"unit": "ms"}}, {"timestamp": {"unit": "ms", "timezone": None}}),
    ({"timestamp": {"unit": "ms", "timezone": None}}, {"timestamp": {"unit": "ms", "timezone": None}}),
    ({"timestamp": {"timezone": "", "unit": "us"}}, {"timestamp": {"unit": "us", "timezone": ""}}),
    ({"duration": {"unit": {"ns": None}}}, {"duration": {"unit": "ns"}}),
    ({"time32": {"unit": "s", "other": object()}}, {"time32": {"unit": "s"}}),
    ({"time64": {"unit": "us"}}, {"time64": {"unit": "us"}}),
    ({"decimal128": {"scale": 0, "precision": 255}}, {"decimal128": {"precision": 255, "scale": 0}}),
    ({"list": {"value-type": F}, "extra": 1}, {"list": {"value-type": F}}),
    ({"large_list": {"value-type": F}}, {"large_list": {"value-type": F}}),
    ({"list_view": {"value-type": F}}, {"list_view": {"value-type": F}}),
    ({"large_list_view": {"value-type": F}}, {"large_list_view": {"value-type": F}}),
    ({"struct": {"fields": []}}, {"struct": {"fields": []}}),
    ({"struct": {"fields": (F, {"data-type": "utf8"})}}, {"struct": {"fields": [F, {"data-type": "utf8"}]}}),
    ({"map": {"value-type": F, "key-type": {"data-type": "string"}}},
     {"map": {"key-type": {"data-type": "string"}, "value-type": F}}),
    ({"dictionary": {"key-type": "utf8", "value-type": {"list": {"value-type": F}}}},
     {"dictionary": {"key-type": "utf8", "value-type": {"list": {"value-type": F}}}}),
    (FrozenMapping({"binary": FrozenMapping({"length": 3})}), {"binary": {"length": 3}}),
    ({"struct": {"fields": Items([F])}}, {"struct": {"fields": [F]}}),
]


@pytest.mark.parametrize("value, dict_form", ACCEPTED)
def test_read_and_write_back(yaml_schemas, value, dict_form):
    model = read_model(yaml_schemas, value)
    assert written(yaml_schemas, model) == dict_form
    assert read(yaml_schemas, dict_form) == model.attributes["a"].data_type


def test_text_binary_is_primitive_and_mapping_binary_is_fixed(yaml_schemas):
    ys = yaml_schemas
    assert read(ys, "binary") == ys.DataType.PrimitiveType(ys.PrimitiveType.Binary)
    assert read(ys, {"binary": {"length": 16}}) == ys.DataType.ComplexType(ys.ComplexType.FixedBinary(16))


# (input, exception class, exact text)
REFUSED = [
    (None, Exception, f"invalid type: unit value, {EXPECTED}"),
    (True, Exception, f"invalid type: boolean `true`, {EXPECTED}"),
    (False, Exception, f"invalid type: boolean `false`, {EXPECTED}"),
    (5, Exception, f"invalid type: integer `5`, {EXPECTED}"),
    (-5, Exception, f"invalid type: integer `-5`, {EXPECTED}"),
    (2**64 - 1, Exception, f"invalid type: integer `18446744073709551615`, {EXPECTED}"),
    (2**64, Exception, f"invalid type: integer `18446744073709551616` as u128, {EXPECTED}"),
    (-(2**127), Exception, f"invalid type: integer `-170141183460469231731687303715884105728` as i128, {EXPECTED}"),
    (LoudInt(2**64), Exception, f"invalid type: integer `18446744073709551616` as u128, {EXPECTED}"),
    (LoudInt(-(2**64)), Exception, f"invalid type: integer `-18446744073709551616` as i128, {EXPECTED}"),
    (LoudInt(2**200), OverflowError, "int too big to convert"),
    (1.5, Exception, f"invalid type: floating point `1.5`, {EXPECTED}"),
    (2.0, Exception, f"invalid type: floating point `2.0`, {EXPECTED}"),
    ([1], Exception, f"invalid type: sequence, {EXPECTED}"),
    (("int",), Exception, f"invalid type: sequence, {EXPECTED}"),
    ({"int"}, Exception, f"invalid type: sequence, {EXPECTED}"),
    (frozenset(), Exception, f"invalid type: sequence, {EXPECTED}"),
    (Items([]), Exception, f"invalid type: sequence, {EXPECTED}"),
    (b"int", Exception, f"invalid type: byte array, {EXPECTED}"),
    (bytearray(b"int"), Exception, f"invalid type: byte array, {EXPECTED}"),
    (object(), TypeError, "unsupported type object"),
    ("Int", Exception, f"unknown variant `Int`, expected one of {PRIMITIVE_NAMES}"),
    ("boolean", Exception, f"unknown variant `boolean`, expected one of {PRIMITIVE_NAMES}"),
    ({}, Exception, "invalid type: map, expected enum"),
    ({1: {}}, TypeError, "dict keys must have type str"),
    ({"lists": {}}, Exception, f"unknown variant `lists`, expected one of {COMPLEX_KEYS}"),
    ({"list": "int"}, TypeError, "unexpected type: 'str' object cannot be converted to 'Mapping'"),
    ({"list": {1: F}}, TypeError, "dict keys must have type str"),
    ({"list": {"value_type": F}}, Exception, "missing field `value-type`"),
    ({"list": {"value-type": "int64"}}, TypeError, "unexpected type: 'str' object cannot be converted to 'Mapping'"),
    ({"list": {"value-type": {}}}, Exception, "missing field `data-type`"),
    ({"timestamp": {"timezone": "UTC"}}, Exception, "missing field `unit`"),
    ({"timestamp": {"timezone": 5, "unit": "ms"}}, TypeError, "unexpected type: 'int' object cannot be converted to 'PyString'"),
    ({"duration": {"unit": "MS"}}, Exception, "unknown variant `MS`, expected one of `ms`, `us`, `ns`, `s`"),
    ({"duration": {"unit": {"MS": 1}}}, Exception, "unknown variant `MS`, expected one of `ms`, `us`, `ns`, `s`"),
    ({"duration": {"unit": {}}}, ValueError, "expected tagged enum dict to have exactly 1 key"),
    ({"duration": {"unit": {"ms": 1, "s": 2}}}, ValueError, "expected tagged enum dict to have exactly 1 key"),
    ({"duration": {"unit": {1: None}}}, TypeError, "dict keys must have type str"),
    ({"duration": {"unit": None}}, TypeError, "expected either a str or dict for enum"),
    ({"decimal128": {}}, Exception, "missing field `precision`"),
    ({"decimal128": {"scale": 2}}, Exception, "missing field `precision`"),
    ({"decimal128": {"precision": 10}}, Exception, "missing field `scale`"),
    ({"decimal128": {"precision": 256, "scale": 1}}, OverflowError, "out of range integral type conversion attempted"),
    ({"decimal128": {"precision": -1, "scale": 1}}, OverflowError, "out of range integral type conversion attempted"),
    ({"decimal128": {"precision": "10", "scale": 1}}, TypeError, "'str' object cannot be interpreted as an integer"),
    ({"binary": {}}, Exception, "missing field `length`"),
    ({"binary": {"length": -1}}, OverflowError, "can't convert negative int to unsigned"),
    ({"binary": {"length": 1.5}}, TypeError, "'float' object cannot be interpreted as an integer"),
    ({"vector_embeddings": {"dimension": 3}}, Exception, "missing field `dimensions`"),
    ({"map": {"value-type": F}}, Exception, "missing field `key-type`"),
    ({"map": {"key-type": F}}, Exception, "missing field `value-type`"),
    ({"dictionary": {"key-type": "utf8"}}, Exception, "missing field `value-type`"),
    ({"dictionary": {"key-type": None, "value-type": "x"}}, Exception, f"invalid type: unit value, {EXPECTED}"),
    ({"struct": {}}, Exception, "missing field `fields`"),
    ({"struct": {"fields": "ab"}}, TypeError, "unexpected type: 'str' object cannot be converted to 'Mapping'"),
    ({"struct": {"fields": 5}}, TypeError, "unexpected type: 'int' object cannot be converted to 'Sequence'"),
    ({"struct": {"fields": [F, 5]}}, TypeError, "unexpected type: 'int' object cannot be converted to 'Mapping'"),
]


@pytest.mark.parametrize("value, exc, message", REFUSED)
def test_refused(yaml_schemas, value, exc, message):
    with pytest.raises(exc) as info:
        read(yaml_schemas, value)
    assert str(info.value) == message
    if exc is Exception:
        assert type(info.value) is Exception


def test_length_beyond_64_bits_is_the_interpreters_overflow(yaml_schemas):
    with pytest.raises(OverflowError):
        read(yaml_schemas, {"binary": {"length": 2**64}})


def test_problems_are_reported_in_key_order(yaml_schemas):
    # A repeated or failing key stops the reading before any missing key is looked for.
    with pytest.raises(TypeError, match="^dict keys must have type str$"):
        read(yaml_schemas, {"decimal128": {"scale": 1, 2: 3}})
    with pytest.raises(OverflowError):
        read(yaml_schemas, {"decimal128": {"scale": 300}})


def test_duplicate_key_through_a_mapping(yaml_schemas):
    class Repeating(collections.abc.Mapping):
        def __getitem__(self, key):
            return "ms"

        def __iter__(self):
            return iter(["unit", "unit"])

        def __len__(self):
            return 2

    with pytest.raises(Exception, match="^duplicate field `unit`$"):
        read(yaml_schemas, {"duration": Repeating()})


def test_mapping_errors_pass_unchanged(yaml_schemas):
    class Broken(collections.abc.Mapping):
        def __getitem__(self, key):
            raise KeyError(key)

        def __iter__(self):
            raise RuntimeError("cannot list keys")

        def __len__(self):
            return 1

    with pytest.raises(RuntimeError, match="cannot list keys"):
        read(yaml_schemas, {"binary": Broken()})


def test_self_containing_mapping_fails_cleanly(yaml_schemas):
    looped = {}
    looped["dictionary"] = {"key-type": looped, "value-type": "int"}
    with pytest.raises(Exception, match="^recursion limit exceeded$"):
        read(yaml_schemas, looped)
    field = {"data-type": None}
    field["data-type"] = {"list": {"value-type": field}}
    with pytest.raises(Exception, match="^recursion limit exceeded$"):
        read(yaml_schemas, field["data-type"])
