"""Executor and sensor classes: construction and its refusals."""

import pytest


@pytest.fixture
def config(yaml_schemas):
    return yaml_schemas.OpaqueConfig([("k", 1)])


def test_executor_construction(yaml_schemas, config, manifest_dict):
    # The classes have no properties: what each holds shows in the manifest that writes it.
    ys = yaml_schemas
    simple = ys.SimpleSensorConfiguration(True, ys.SimpleSensorConfigurationWhen.Any)
    sensor = ys.SensorConfiguration(ys.ExpressionSensorConfiguration("a > 1"), simple)
    cases = [
        (ys.Executor(config, "k8s"), {"config": {"k": 1}, "driver": "k8s"}),
        (ys.Executor(config, "", sensor, "svc", [ys.ServiceReference("a"), ys.ServiceReference("b")]),
         {"config": {"k": 1}, "driver": "", "sensor": {"expression": {"when": "a > 1"}, "simple": {"startup": True, "when": "any"}},
          "service": "svc", "secrets": ["a", "b"]}),
        (ys.Executor(config=config, driver="d", sensor=None, service=None, secrets=()), {"config": {"k": 1}, "driver": "d"}),
        (ys.Executor(config, "d", ys.SensorConfiguration(None, None)), {"config": {"k": 1}, "driver": "d", "sensor": {}}),
        (ys.Executor(config, "d", ys.SensorConfiguration(expression=None, simple=simple)),
         {"config": {"k": 1}, "driver": "d", "sensor": {"simple": {"startup": True, "when": "any"}}}),
        (ys.Executor(config, "d", ys.SensorConfiguration(None, ys.SimpleSensorConfiguration(
            startup=False, when=ys.SimpleSensorConfigurationWhen.All))),
         {"config": {"k": 1}, "driver": "d", "sensor": {"simple": {"startup": False, "when": "all"}}}),
    ]
    assert [manifest_dict(executor=executor)["executor"] for executor, _ in cases] == [written for _, written in cases]


# constructor, arguments, expected TypeError message
REFUSALS = [
    ("Executor", lambda ys, c: (None, "d"), "argument 'config': 'NoneType' object cannot be converted to 'OpaqueConfig'"),
    ("Executor", lambda ys, c: ({}, "d"), "argument 'config': 'dict' object cannot be converted to 'OpaqueConfig'"),
    ("Executor", lambda ys, c: (c, 1), "argument 'driver': 'int' object cannot be converted to 'PyString'"),
    ("Executor", lambda ys, c: (c, "d", {}), "argument 'sensor': 'dict' object cannot be converted to 'SensorConfiguration'"),
    ("Executor", lambda ys, c: (c, "d", None, ys.ServiceReference("s")),
     "argument 'service': 'ServiceReference' object cannot be converted to 'PyString'"),
    ("Executor", lambda ys, c: (c, "d", None, None, None), "argument 'secrets': 'NoneType' object cannot be converted to 'Sequence'"),
    ("Executor", lambda ys, c: (c, "d", None, None, "s"), "argument 'secrets': Can't extract `str` to `Vec`"),
    ("Executor", lambda ys, c: (c, "d", None, None, ["s"]), "argument 'secrets': 'str' object cannot be converted to 'ServiceReference'"),
    ("SensorConfiguration", lambda ys, c: (ys.SimpleSensorConfiguration(True, ys.SimpleSensorConfigurationWhen.All), None),
     "argument 'expression': 'SimpleSensorConfiguration' object cannot be converted to 'ExpressionSensorConfiguration'"),
    ("SimpleSensorConfiguration", lambda ys, c: (1, ys.SimpleSensorConfigurationWhen.All),
     "argument 'startup': 'int' object cannot be converted to 'PyBool'"),
    ("SimpleSensorConfiguration", lambda ys, c: (True, "all"),
     "argument 'when': 'str' object cannot be converted to 'SimpleSensorConfigurationWhen'"),
    ("SimpleSensorConfiguration", lambda ys, c: (True, ys.FailureMode.Continue),
     "argument 'when': 'FailureMode' object cannot be converted to 'SimpleSensorConfigurationWhen'"),
    ("ExpressionSensorConfiguration", lambda ys, c: (None,), "argument 'when': 'NoneType' object cannot be converted to 'PyString'"),
]


@pytest.mark.parametrize("cls,args,message", REFUSALS)
def test_refusals(yaml_schemas, config, cls, args, message):
    with pytest.raises(TypeError) as raised:
        getattr(yaml_schemas, cls)(*args(yaml_schemas, config))
    assert str(raised.value) == message


@pytest.mark.parametrize(
    "cls,args,message",
    [
        ("SensorConfiguration", (), "SensorConfiguration.__new__() missing 2 required positional arguments: 'expression' and 'simple'"),
        ("Executor", (), "Executor.__new__() missing 2 required positional arguments: 'config' and 'driver'"),
        ("ExpressionSensorConfiguration", (), "ExpressionSensorConfiguration.__new__() missing 1 required positional argument: 'when'"),
    ],
)
def test_missing_arguments(yaml_schemas, cls, args, message):
    with pytest.raises(TypeError) as raised:
        getattr(yaml_schemas, cls)(*args)
    assert str(raised.value) == message


def test_default_identity_semantics(yaml_schemas, config):
    a = yaml_schemas.Executor(config, "d")
    b = yaml_schemas.Executor(config, "d")
    assert a != b
    assert a == a
    assert repr(a).startswith("<builtins.Executor object at ")
