"""No Python value crashes a constructor or a setter of these classes: each either builds the
object or raises an ordinary exception."""

import pytest


class Exploding:
    def __iter__(self):
        raise RuntimeError("iteration refused")

    def __len__(self):
        raise RuntimeError("length refused")

    def __index__(self):
        raise RuntimeError("index refused")

    def __getitem__(self, i):
        raise RuntimeError("item refused")


class BadStrDict(dict):
    def keys(self):
        raise RuntimeError("keys refused")


def odd_values():
    """Odd values by label."""
    looped_list = []
    looped_list.append(looped_list)
    looped_dict = {}
    looped_dict["a"] = looped_dict
    return {
        "None": None,
        "True": True,
        "-1": -1,
        "2**64": 2**64,
        "10**100": 10**100,
        "nan": float("nan"),
        "bytes": b"bytes",
        "bytearray": bytearray(b"x"),
        "lone surrogate": "\ud800",
        "empty text": "",
        "text with NUL": "x\0y",
        "[]": [],
        "[None]": [None],
        "[lone surrogate]": ["\ud800"],
        "generator": (x for x in ["a"]),
        "looped list": looped_list,
        "looped dict": looped_dict,
        "{a: None}": {"a": None},
        "{None: None}": {None: None},
        "BadStrDict": BadStrDict(a="b"),
        "Exploding": Exploding(),
        "object": object(),
        "type": type,
    }


# The odd values each kind of parameter takes; every other odd value must raise.
NOTHING = set()  # a record or an enumeration member, required
OPTIONAL = {"None"}  # the same, optional
TEXT = {"empty text", "text with NUL"}
OPTIONAL_TEXT = OPTIONAL | TEXT
BOOL = {"True"}
OPTIONAL_INTEGER = OPTIONAL | BOOL  # a bool is an integer
LIST = {"[]"}
TEXT_MAP = {"BadStrDict"}  # read as the dict it is, whatever its keys() says


def constructors(ys):
    config = ys.OpaqueConfig([])
    when = ys.SimpleSensorConfigurationWhen.All
    executor = ys.Executor(config, "d")
    port = ys.RpcOutputPort(None, "s")
    function = ys.RpcFunction(None, "a", "b", None)
    data = ys.DataTrigger(config, ys.DataTriggerTypes.DataChanged, ys.ServiceReference("s"), None)
    # class, then each parameter's valid argument and the odd values it takes
    return [
        (ys.Executor, [(config, NOTHING), ("d", TEXT), (None, OPTIONAL), (None, OPTIONAL_TEXT), ([], LIST)]),
        (ys.SensorConfiguration, [(None, OPTIONAL), (None, OPTIONAL)]),
        (ys.SimpleSensorConfiguration, [(True, BOOL), (when, NOTHING)]),
        (ys.ExpressionSensorConfiguration, [("w", TEXT)]),
        (ys.NamedExecutor, [("n", TEXT), ([], LIST), (executor, NOTHING)]),
        (ys.OrchestrationConfig, [(None, OPTIONAL_INTEGER), (None, OPTIONAL), (None, OPTIONAL_INTEGER)]),
        (ys.UserFunction, [("n", TEXT), ("s", TEXT), ([], LIST), (None, OPTIONAL)]),
        (ys.UserFunctionCompute, [("d", TEXT), (None, OPTIONAL_TEXT)]),
        (ys.RpcOutput, [({"p": port}, NOTHING), ({"f": function}, NOTHING)]),
        (ys.RpcOutputPort, [(None, OPTIONAL), ("s", TEXT)]),
        (ys.RpcFunction, [(None, OPTIONAL_TEXT), ("a", TEXT), ("b", TEXT), (None, OPTIONAL)]),
        (ys.RpcFunctionPromises, [(["c"], LIST)]),
        (ys.ScheduledTrigger, [("c", TEXT), (None, OPTIONAL)]),
        (ys.ScheduledTriggerMetadata, [(None, OPTIONAL_TEXT), ({}, TEXT_MAP)]),
        (ys.DataTrigger, [(config, NOTHING), (ys.DataTriggerTypes.DataChanged, NOTHING), (ys.ServiceReference("s"), NOTHING),
                          (None, OPTIONAL)]),
        (ys.DataTriggerMetadata, [(None, OPTIONAL_TEXT), ({}, TEXT_MAP)]),
        (ys.GlobalTrigger, [(ys.ScheduledTrigger("c", None), NOTHING)]),
        (ys.UniqueTrigger, [(data, NOTHING)]),
    ]


EXPECTED = (TypeError, ValueError, OverflowError, RuntimeError, UnicodeError, RecursionError)


def test_every_constructor_argument(yaml_schemas):
    # Each odd value in each place: the constructors build with the values their parameter takes
    # and raise an ordinary exception for the others; another exception, or a crash, ends the test.
    outcomes, expected = [], []
    for cls, parameters in constructors(yaml_schemas):
        valid = [argument for argument, _ in parameters]
        cls(*valid)
        for position, (_, takes) in enumerate(parameters):
            for label, value in odd_values().items():
                args = list(valid)
                args[position] = value
                try:
                    cls(*args)
                    outcomes.append((cls.__name__, position, label, "built"))
                except EXPECTED:
                    outcomes.append((cls.__name__, position, label, "raised"))
                expected.append((cls.__name__, position, label, "built" if label in takes else "raised"))
    assert outcomes == expected


def test_every_setter(yaml_schemas):
    ys = yaml_schemas
    objects = [
        (ys.RpcOutput({}, {}), ["ports", "functions"]),
        (ys.RpcOutputPort(None, "s"), ["config", "service"]),
        (ys.RpcFunction(None, "a", "b", None), ["description", "request_model", "response_model", "promises"]),
        (ys.RpcFunctionPromises([]), ["contracts"]),
    ]
    for obj, names in objects:
        for name in names:
            before = getattr(obj, name)
            for value in odd_values().values():
                try:
                    setattr(obj, name, value)
                except EXPECTED:
                    pass
            assert type(getattr(obj, name)) in (type(before), str, type(None), list)


def test_only_sequences_are_lists(yaml_schemas):
    with pytest.raises(TypeError) as raised:
        yaml_schemas.RpcFunctionPromises(c for c in ["a", "b"])
    assert str(raised.value) == "argument 'contracts': 'generator' object cannot be converted to 'Sequence'"
