"""OpaqueConfig: construction from pairs, value conversion and its refusals."""

import collections
import collections.abc

import numpy
import pytest


def test_class_surface(yaml_schemas):
    cls = yaml_schemas.OpaqueConfig
    assert cls.__module__ == "builtins"
    assert cls.__text_signature__ == "(pairs)"
    with pytest.raises(TypeError):

        class Sub(cls):  # noqa: F841 - the class is final
            pass

    obj = cls([])
    assert not hasattr(obj, "__dict__")
    with pytest.raises(TypeError):
        import weakref

        weakref.ref(obj)


class Keys(collections.abc.Mapping):
    """A mapping written in Python without deriving from dict."""

    def __getitem__(self, key):
        return 1

    def __iter__(self):
        return iter(["k1", "k2"])

    def __len__(self):
        return 2


@pytest.mark.parametrize(
    "pairs",
    [
        [],
        [("a", 1), ("b", 2), ("a", 3)],
        (("t", True), ("f", False), ("n", None), ("neg", -1), ("max", 2**63 - 1)),
        [("tuple", (1, "x")), ("bytes", b"ab"), ("nested", {"k": [{"x": None}]})],
        [("ordered", collections.OrderedDict([("z", 1), ("a", 2)])), ("keys", Keys())],
        [("s", "é ✓")],
    ],
)
def test_accepted_pairs(yaml_schemas, pairs):
    assert isinstance(yaml_schemas.OpaqueConfig(pairs), yaml_schemas.OpaqueConfig)


class Index:
    """An integer only through __index__."""

    def __init__(self, n):
        self.n = n

    def __index__(self):
        return self.n


class FailingIndex:
    def __index__(self):
        raise ValueError("no integer")


@pytest.mark.parametrize(
    "value, written",
    [
        (numpy.bool_(True), True),
        (numpy.bool_(False), False),
        (numpy.int64(-5), -5),
        (Index(7), 7),
        ([True, 0, numpy.bool_(False), Index(1), {"n": numpy.int64(2)}], [True, 0, False, 1, {"n": 2}]),
    ],
)
def test_bools_and_integers_of_other_types(yaml_schemas, manifest_dict, value, written):
    # NumPy's bool is a bool (not the integer 0 or 1); anything with __index__ is the integer it gives.
    config = yaml_schemas.OpaqueConfig([("k", value)])
    got = manifest_dict(executor=yaml_schemas.Executor(config, "d"))["executor"]["config"]["k"]
    assert repr(got) == repr(written)


class BadIter(list):
    def __iter__(self):
        raise RuntimeError("boom")


@pytest.mark.parametrize(
    "value, type_name",
    [
        (1.5, "float"),
        ([1, 1.5, {3: 4}], "float"),
        ({"x": 1.5, 2: "y"}, "dict"),  # every key is checked before any value
        ({"x": {1.5}}, "set"),
        (2**63, "int"),
        (-(2**63) - 1, "int"),
        ({1, 2}, "set"),
        ("\ud800", "str"),
        (object(), "object"),
        (BadIter([1]), "BadIter"),
        (FailingIndex(), "FailingIndex"),
    ],
)
def test_unsupported_values(yaml_schemas, value, type_name):
    with pytest.raises(Exception) as info:
        yaml_schemas.OpaqueConfig([("k", value)])
    assert type(info.value) is Exception
    assert str(info.value) == f"Unsupported type {type_name} for OpaqueConfig"


def test_opaque_config_is_not_a_value(yaml_schemas):
    inner = yaml_schemas.OpaqueConfig([])
    with pytest.raises(Exception, match="^Unsupported type OpaqueConfig for OpaqueConfig$"):
        yaml_schemas.OpaqueConfig([("k", [inner])])


@pytest.mark.parametrize(
    "pairs, error, text",
    [
        ("ab", TypeError, "argument 'pairs': Can't extract `str` to `Vec`"),
        ({"a": 1}, TypeError, "argument 'pairs': 'dict' object cannot be converted to 'Sequence'"),
        ({"a": 1}.items(), TypeError, "argument 'pairs': 'dict_items' object cannot be converted to 'Sequence'"),
        ((x for x in []), TypeError, "argument 'pairs': 'generator' object cannot be converted to 'Sequence'"),
        ([["a", 1]], TypeError, "argument 'pairs': 'list' object cannot be converted to 'PyTuple'"),
        ([("a", 1, 2)], ValueError, "expected tuple of length 2, but got tuple of length 3"),
        ([("a", 1.5), (2, "x")], TypeError, "argument 'pairs': 'int' object cannot be converted to 'PyString'"),
    ],
)
def test_refused_pairs(yaml_schemas, pairs, error, text):
    with pytest.raises(error) as info:
        yaml_schemas.OpaqueConfig(pairs)
    assert type(info.value) is error
    assert str(info.value) == text


def test_missing_pairs(yaml_schemas):
    with pytest.raises(TypeError, match=r"missing 1 required positional argument: 'pairs'"):
        yaml_schemas.OpaqueConfig()


def test_a_list_of_a_dicts_items_holds_the_dict(yaml_schemas, manifest_dict):
    # A dict's items view is no sequence (refused above); the list of its items is one. The class has
    # no properties: what it holds shows in the executor that writes it.
    entries = {"b": 1, "a": [None, "x"], "c": {"d": True}}
    config = yaml_schemas.OpaqueConfig(list(entries.items()))
    executor = yaml_schemas.Executor(config, "d")
    assert list(manifest_dict(executor=executor)["executor"]["config"].items()) == list(entries.items())


def test_self_containing_values_raise(yaml_schemas):
    looped = []
    looped.append(looped)
    with pytest.raises(RecursionError):
        yaml_schemas.OpaqueConfig([("k", looped)])
    loop = {}
    loop["self"] = loop
    with pytest.raises(RecursionError):
        yaml_schemas.OpaqueConfig([("k", loop)])
