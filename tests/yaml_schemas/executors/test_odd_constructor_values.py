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
    looped_list = []
    looped_list.append(looped_list)
    looped_dict = {}
    looped_dict["a"] = looped_dict
    return [
        None,
        True,
        -1,
        2**64,
        10**100,
        float("nan"),
        b"bytes",
        bytearray(b"x"),
        "\ud800",
        "",
        "x\0y",
        [],
        [None],
        ["\ud800"],
        (x for x in ["a"]),
        looped_list,
        looped_dict,
        {"a": None},
        {None: None},
        BadStrDict(a="b"),
        Exploding(),
        object(),
        type,
    ]


def constructors(ys):
    config = ys.OpaqueConfig([])
    when = ys.SimpleSensorConfigurationWhen.All
    executor = ys.Executor(config, "d")
    port = ys.RpcOutputPort(None, "s")
    function = ys.RpcFunction(None, "a", "b", None)
    data = ys.DataTrigger(config, ys.DataTriggerTypes.DataChanged, ys.ServiceReference("s"), None)
    # class, valid arguments
    return [
        (ys.Executor, [config, "d", None, None, []]),
        (ys.SensorConfiguration, [None, None]),
        (ys.SimpleSensorConfiguration, [True, when]),
        (ys.ExpressionSensorConfiguration, ["w"]),
        (ys.NamedExecutor, ["n", [], executor]),
        (ys.OrchestrationConfig, [None, None, None]),
        (ys.UserFunction, ["n", "s", [], None]),
        (ys.UserFunctionCompute, ["d", None]),
        (ys.RpcOutput, [{"p": port}, {"f": function}]),
        (ys.RpcOutputPort, [None, "s"]),
        (ys.RpcFunction, [None, "a", "b", None]),
        (ys.RpcFunctionPromises, [["c"]]),
        (ys.ScheduledTrigger, ["c", None]),
        (ys.ScheduledTriggerMetadata, [None, {}]),
        (ys.DataTrigger, [config, ys.DataTriggerTypes.DataChanged, ys.ServiceReference("s"), None]),
        (ys.DataTriggerMetadata, [None, {}]),
        (ys.GlobalTrigger, [ys.ScheduledTrigger("c", None)]),
        (ys.UniqueTrigger, [data]),
    ]


EXPECTED = (TypeError, ValueError, OverflowError, RuntimeError, UnicodeError, RecursionError)


def test_every_constructor_argument(yaml_schemas):
    for cls, valid in constructors(yaml_schemas):
        cls(*valid)
        for position in range(len(valid)):
            for value in odd_values():
                args = list(valid)
                args[position] = value
                try:
                    cls(*args)
                except EXPECTED:
                    pass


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
            for value in odd_values():
                try:
                    setattr(obj, name, value)
                except EXPECTED:
                    pass
            assert type(getattr(obj, name)) in (type(before), str, type(None), list)


def test_only_sequences_are_lists(yaml_schemas):
    with pytest.raises(TypeError) as raised:
        yaml_schemas.RpcFunctionPromises(c for c in ["a", "b"])
    assert str(raised.value) == "argument 'contracts': 'generator' object cannot be converted to 'Sequence'"
