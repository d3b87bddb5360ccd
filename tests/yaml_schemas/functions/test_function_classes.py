"""UserFunction, UserFunctionCompute and the Rpc* classes."""

import pytest


def test_user_function(yaml_schemas):
    ys = yaml_schemas
    bare = ys.UserFunction("p", "provision/__provision__.py")
    assert (bare.name, bare.source, bare.lifecycle, bare.compute) == ("p", "provision/__provision__.py", [], None)
    compute = ys.UserFunctionCompute("kvt:kubernetes/compute:1.0.0")
    assert (compute.driver, compute.service) == ("kvt:kubernetes/compute:1.0.0", None)
    full = ys.UserFunction("p", "s", ("provision", "provision"), ys.UserFunctionCompute("a b", service=""))
    assert full.lifecycle == ["provision", "provision"]
    first, second = full.compute, full.compute
    assert first is not second
    assert (first.driver, first.service) == ("a b", "")
    with pytest.raises(AttributeError):
        full.name = "q"
    with pytest.raises(AttributeError):
        compute.driver = "x"


@pytest.mark.parametrize(
    "cls,args,message",
    [
        ("UserFunction", ("p", "s", None), "argument 'lifecycle': 'NoneType' object cannot be converted to 'Sequence'"),
        ("UserFunction", ("p", "s", "provision"), "argument 'lifecycle': Can't extract `str` to `Vec`"),
        ("UserFunction", ("p", "s", [1]), "argument 'lifecycle': 'int' object cannot be converted to 'PyString'"),
        ("UserFunction", ("p", "s", [], {"driver": "d"}), "argument 'compute': 'dict' object cannot be converted to 'UserFunctionCompute'"),
        ("UserFunction", (b"p", "s"), "argument 'name': 'bytes' object cannot be converted to 'PyString'"),
        ("UserFunction", ("p",), "UserFunction.__new__() missing 1 required positional argument: 'source'"),
        ("UserFunctionCompute", (), "UserFunctionCompute.__new__() missing 1 required positional argument: 'driver'"),
        ("UserFunctionCompute", ("d", 1), "argument 'service': 'int' object cannot be converted to 'PyString'"),
    ],
)
def test_user_function_refusals(yaml_schemas, cls, args, message):
    with pytest.raises(TypeError) as raised:
        getattr(yaml_schemas, cls)(*args)
    assert str(raised.value) == message


@pytest.fixture
def rpc(yaml_schemas):
    ys = yaml_schemas
    port = ys.RpcOutputPort(ys.OpaqueConfig([("k", 1)]), "svc")
    function = ys.RpcFunction("d", "req", "resp", ys.RpcFunctionPromises(("c1", "c2")))
    return ys.RpcOutput({"b": port, "a": port}, {"f": function})


def test_rpc_getters_copy(yaml_schemas, rpc):
    assert list(rpc.ports) == ["b", "a"]
    port = rpc.ports["b"]
    assert port.service == "svc"
    port.service = "other"
    assert rpc.ports["b"].service == "svc"
    rpc.ports = {"z": port, "b": port}
    assert list(rpc.ports) == ["z", "b"]
    assert rpc.ports["z"].service == "other"
    function = rpc.functions["f"]
    assert (function.description, function.request_model, function.response_model) == ("d", "req", "resp")
    assert function.promises.contracts == ["c1", "c2"]
    assert function.promises is not function.promises
    function.description = None
    function.promises = None
    assert (function.description, function.promises) == (None, None)
    function.promises = yaml_schemas.RpcFunctionPromises([])
    assert function.promises.contracts == []


def test_rpc_port_config(yaml_schemas):
    ys = yaml_schemas
    port = ys.RpcOutputPort(None, "s")
    assert type(port.config) is ys.OpaqueConfig
    with pytest.raises(TypeError) as raised:
        port.config = None
    assert str(raised.value) == "argument 'config': 'NoneType' object cannot be converted to 'OpaqueConfig'"
    with pytest.raises(AttributeError, match="^can't delete attribute$"):
        del port.service


@pytest.mark.parametrize(
    "cls,args,message",
    [
        ("RpcOutput", ({}, []), "argument 'functions': 'list' object cannot be converted to 'PyDict'"),
        ("RpcOutput", (None, {}), "argument 'ports': 'NoneType' object cannot be converted to 'PyDict'"),
        ("RpcOutput", ({"p": {}}, {}), "argument 'ports': 'dict' object cannot be converted to 'RpcOutputPort'"),
        ("RpcOutput", ({1: None}, {}), "argument 'ports': 'int' object cannot be converted to 'PyString'"),
        ("RpcFunction", (None, None, "b", None), "argument 'request_model': 'NoneType' object cannot be converted to 'PyString'"),
        ("RpcFunction", (None, "a", "b"), "RpcFunction.__new__() missing 1 required positional argument: 'promises'"),
        ("RpcFunction", (None, "a", "b", []), "argument 'promises': 'list' object cannot be converted to 'RpcFunctionPromises'"),
        ("RpcFunctionPromises", ("c",), "argument 'contracts': Can't extract `str` to `Vec`"),
        ("RpcFunctionPromises", ([1],), "argument 'contracts': 'int' object cannot be converted to 'PyString'"),
        ("RpcOutputPort", ({}, "s"), "argument 'config': 'dict' object cannot be converted to 'OpaqueConfig'"),
    ],
)
def test_rpc_refusals(yaml_schemas, cls, args, message):
    with pytest.raises(TypeError) as raised:
        getattr(yaml_schemas, cls)(*args)
    assert str(raised.value) == message


def test_failed_assignment_leaves_the_object(yaml_schemas, rpc):
    port = rpc.ports["a"]
    with pytest.raises(TypeError) as raised:
        rpc.ports = {"x": port, "y": 1}
    assert str(raised.value) == "argument 'ports': 'int' object cannot be converted to 'RpcOutputPort'"
    assert list(rpc.ports) == ["b", "a"]


def test_dict_subclass_and_repeated_names(yaml_schemas):
    ys = yaml_schemas

    class Ordered(dict):
        pass

    port = ys.RpcOutputPort(None, "s")
    out = ys.RpcOutput(Ordered(b=port, a=port), {})
    assert list(out.ports) == ["b", "a"]
