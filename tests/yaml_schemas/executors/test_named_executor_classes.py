"""NamedExecutor, OrchestrationConfig and FailureMode classes."""

import pytest


@pytest.fixture
def executor(yaml_schemas):
    return yaml_schemas.Executor(yaml_schemas.OpaqueConfig([]), "k8s")


def test_named_executor_properties(yaml_schemas, executor):
    named = yaml_schemas.NamedExecutor("a", ("m1", "m2"), executor)
    assert named.name == "a"
    assert named.models == ["m1", "m2"]
    first, second = named.executor, named.executor
    assert type(first) is yaml_schemas.Executor
    assert first is not second
    models = named.models
    models.append("x")
    assert named.models == ["m1", "m2"]
    for prop in ("name", "models", "executor"):
        with pytest.raises(AttributeError):
            setattr(named, prop, None)
        with pytest.raises(AttributeError):
            delattr(named, prop)
    assert yaml_schemas.NamedExecutor(name="", models=[], executor=executor).models == []


@pytest.mark.parametrize(
    "args,message",
    [
        (("a", "m"), "argument 'models': Can't extract `str` to `Vec`"),
        (("a", None), "argument 'models': 'NoneType' object cannot be converted to 'Sequence'"),
        (("a", [1]), "argument 'models': 'int' object cannot be converted to 'PyString'"),
        ((None, []), "argument 'name': 'NoneType' object cannot be converted to 'PyString'"),
    ],
)
def test_named_executor_refusals(yaml_schemas, executor, args, message):
    with pytest.raises(TypeError) as raised:
        yaml_schemas.NamedExecutor(*args, executor)
    assert str(raised.value) == message
    with pytest.raises(TypeError) as raised:
        yaml_schemas.NamedExecutor("a", [], None)
    assert str(raised.value) == "argument 'executor': 'NoneType' object cannot be converted to 'Executor'"


def test_orchestration_defaults_and_values(yaml_schemas):
    empty = yaml_schemas.OrchestrationConfig()
    assert (empty.max_parallelism, empty.failure_mode, empty.promise_verification_timeout_secs) == (None, None, None)
    full = yaml_schemas.OrchestrationConfig(0, "fail-fast", 2**64 - 1)
    assert full.max_parallelism == 0
    assert full.promise_verification_timeout_secs == 2**64 - 1
    mode = full.failure_mode
    assert repr(mode) == "FailureMode.FailFast" and int(mode) == 1
    # A new object on every read: members are told apart by value, not by identity.
    assert mode is not yaml_schemas.FailureMode.FailFast
    assert mode != yaml_schemas.FailureMode.FailFast
    assert full.failure_mode is not mode
    assert int(yaml_schemas.OrchestrationConfig(failure_mode="continue").failure_mode) == 0
    assert yaml_schemas.OrchestrationConfig(max_parallelism=True).max_parallelism == 1
    with pytest.raises(AttributeError):
        full.max_parallelism = 2


@pytest.mark.parametrize(
    "kwargs,error,message",
    [
        ({"failure_mode": "FAIL-FAST"}, ValueError, "invalid failure_mode `FAIL-FAST`: expected `continue` or `fail-fast`"),
        ({"failure_mode": " continue"}, ValueError, "invalid failure_mode ` continue`: expected `continue` or `fail-fast`"),
        ({"failure_mode": "fail_fast"}, ValueError, "invalid failure_mode `fail_fast`: expected `continue` or `fail-fast`"),
        ({"failure_mode": 1}, TypeError, "argument 'failure_mode': 'int' object cannot be converted to 'PyString'"),
        ({"max_parallelism": 1.5}, TypeError, "argument 'max_parallelism': 'float' object cannot be interpreted as an integer"),
        ({"max_parallelism": "1"}, TypeError, "argument 'max_parallelism': 'str' object cannot be interpreted as an integer"),
        # The interpreter's OverflowError passes without the argument prefix.
        ({"max_parallelism": -1}, OverflowError, "can't convert negative int to unsigned"),
        ({"promise_verification_timeout_secs": 2**64}, OverflowError, "int too big to convert"),
        # The failure-mode text is judged last.
        ({"failure_mode": "x", "promise_verification_timeout_secs": -1}, OverflowError, "can't convert negative int to unsigned"),
    ],
)
def test_orchestration_refusals(yaml_schemas, kwargs, error, message):
    with pytest.raises(error) as raised:
        yaml_schemas.OrchestrationConfig(**kwargs)
    assert str(raised.value) == message
    assert type(raised.value) is error


def test_failure_mode_member_is_not_a_text(yaml_schemas):
    with pytest.raises(TypeError) as raised:
        yaml_schemas.OrchestrationConfig(failure_mode=yaml_schemas.FailureMode.Continue)
    assert str(raised.value) == "argument 'failure_mode': 'FailureMode' object cannot be converted to 'PyString'"
