import collections

import pytest


@pytest.fixture
def ys(yaml_schemas):
    return yaml_schemas


def port(ys, service="svc", **overrides):
    args = dict(config=None, models=[], promises=None, service=service, approval=None, access_control=None)
    args.update(overrides)
    return ys.Output(**args)


def test_class_surface(ys):
    assert ys.ManifestOutput.__text_signature__ == "(models, ports, promises, approval, access_control)"
    assert ys.ManifestOutput.__doc__.endswith("Output created by this data product")
    assert ys.Output.__text_signature__ == "(config, models, promises, service, approval, access_control)"
    assert ys.Promises.__text_signature__ == "(model, validation)"
    assert ys.Output.config.__doc__ == "Optional configuration for the output service"
    assert ys.ManifestOutput.approval.__doc__ == "Default approval config for all ports"
    assert ys.ManifestOutput.access_control.__doc__ == "Default access control config (Phase 2)"
    assert ys.Output.approval.__doc__ == "Port-level approval override"
    assert ys.Output.access_control.__doc__ == "Port-level access control override (Phase 2)"
    with pytest.raises(TypeError, match=r"^ManifestOutput.__new__\(\) missing 1 required positional argument: 'access_control'$"):
        ys.ManifestOutput([], {}, None, None)
    with pytest.raises(TypeError, match=r"^Output.__new__\(\) missing 1 required positional argument: 'service'$"):
        ys.Output(None, [], None, approval=None, access_control=None)


def test_port_defaults_and_copies(ys):
    p = port(ys, service="")
    assert isinstance(p.config, ys.OpaqueConfig) and p.config is not p.config
    assert p.models == [] and p.promises is None and p.service == ""
    p.promises = ys.Promises([], [])
    assert isinstance(p.promises, ys.Promises) and p.promises is not p.promises
    p.promises = None
    assert p.promises is None
    with pytest.raises(TypeError, match="^argument 'config': 'NoneType' object cannot be converted to 'OpaqueConfig'$"):
        p.config = None
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del p.service
    out = ys.ManifestOutput([], {"b": p, "a": port(ys, "x")}, None, None, None)
    p.service = "changed"
    ports = out.ports
    assert list(ports) == ["b", "a"] and ports["b"].service == ""
    ports["b"].service = "again"
    assert out.ports["b"].service == "" and out.ports is not out.ports
    with pytest.raises(AttributeError):
        out.ports = {}


@pytest.mark.parametrize(
    "args, message",
    [
        (("x", {}, None, None, None), "argument 'models': Can't extract `str` to `Vec`"),
        (([1], {}, None, None, None), "argument 'models': 'int' object cannot be converted to 'DataModel'"),
        (([], collections.OrderedDict(), None, None, None), None),
        (([], collections.UserDict(), None, None, None), "argument 'ports': 'UserDict' object cannot be converted to 'PyDict'"),
        (([], {"p": {}}, None, None, None), "argument 'ports': 'dict' object cannot be converted to 'Output'"),
        (([], {1: None}, None, None, None), "argument 'ports': 'int' object cannot be converted to 'PyString'"),
        (([], {}, 1, None, None), "argument 'promises': 'int' object cannot be converted to 'Promises'"),
        (([], {}, None, "a", None), "argument 'approval': 'str' object cannot be converted to 'ApprovalConfig'"),
        (([], {}, None, None, {}), "argument 'access_control': 'dict' object cannot be converted to 'AccessControlConfig'"),
    ],
)
def test_manifest_output_odd_values(ys, args, message):
    if message is None:
        ys.ManifestOutput(*args)
        return
    with pytest.raises(TypeError) as e:
        ys.ManifestOutput(*args)
    assert str(e.value) == message


@pytest.mark.parametrize(
    "name, value, message",
    [
        ("config", {}, "argument 'config': 'dict' object cannot be converted to 'OpaqueConfig'"),
        ("models", "m", "argument 'models': Can't extract `str` to `Vec`"),
        ("promises", [], "argument 'promises': 'list' object cannot be converted to 'Promises'"),
        ("service", None, "argument 'service': 'NoneType' object cannot be converted to 'PyString'"),
        ("approval", 1, "argument 'approval': 'int' object cannot be converted to 'ApprovalConfig'"),
        ("access_control", 1, "argument 'access_control': 'int' object cannot be converted to 'AccessControlConfig'"),
    ],
)
def test_port_odd_values(ys, name, value, message):
    with pytest.raises(TypeError) as e:
        port(ys, **{name: value})
    assert str(e.value) == message
    p = port(ys, service="kept")
    with pytest.raises(TypeError) as e:
        setattr(p, name, value)
    assert str(e.value) == message
    assert p.service == "kept"


def test_promises_arguments(ys):
    with pytest.raises(TypeError, match="^argument 'model': Can't extract `str` to `Vec`$"):
        ys.Promises("orders", [])
    with pytest.raises(TypeError, match="^argument 'model': 'str' object cannot be converted to 'DataModelReference'$"):
        ys.Promises(["orders"], [])
    with pytest.raises(TypeError, match="^argument 'model': 'int' object cannot be converted to 'Sequence'$"):
        ys.Promises(1, [])
    models = [ys.DataModelReference("orders")]
    ys.Promises(models, [])
    models.append(1)  # not seen by the object made before
