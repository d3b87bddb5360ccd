import pytest


@pytest.fixture
def ys(yaml_schemas):
    return yaml_schemas


def quality(ys, **overrides):
    args = dict(
        compute_service=None,
        data_quality_tool="soda",
        model=None,
        models=[],
        name=None,
        description=None,
        services=[],
        sources=["checks.yml"],
    )
    args.update(overrides)
    return ys.DataQualityContract(**args)


def test_class_surface(ys):
    assert ys.DataQualityContract.__text_signature__ == (
        "(compute_service, data_quality_tool, model, models, name, description, services, sources)"
    )
    assert ys.CustomPythonContract.__text_signature__ == (
        "(compute_service, description, model, models, name, source, services)"
    )
    assert ys.CustomContract.CustomPythonContract.__name__ == "CustomContract_CustomPythonContract"
    assert ys.CustomContract.DataQualityContract.__name__ == "CustomContract_DataQualityContract"
    assert [ys.CustomContractCompute.Variant0.__name__, ys.CustomContractCompute.Variant1.__name__,
            ys.CustomContractCompute.Variant2.__name__] == [
        "CustomContractCompute_Variant0", "CustomContractCompute_Variant1", "CustomContractCompute_Variant2"]
    assert ys.CustomContractCompute.Variant1.__text_signature__ == "(config, driver)"
    assert ys.CustomContractCompute.Variant2.__match_args__ == ("config", "service")
    assert ys.CustomContract.DataQualityContract.__match_args__ == ("_0",)
    assert ys.DataQualityContract.services.__doc__ == "A list of references to secret driver services"
    assert ys.DataQualityContract.__module__ == "builtins"
    for name in ("CustomContract_CustomPythonContract", "CustomContractCompute_Variant0"):
        assert not hasattr(ys, name)
    for union in (ys.CustomContract, ys.CustomContractCompute):
        with pytest.raises(TypeError, match=f"^No constructor defined for {union.__name__}$"):
            union()


def test_quality_contract_defaults_and_setters(ys):
    c = quality(ys)
    assert (c.compute_service, c.model, c.name, c.description) == (None, None, None, None)
    assert c.models == [] and c.services == [] and c.sources == ["checks.yml"]
    c.data_quality_tool = "gx"
    assert c.data_quality_tool == "gx"
    with pytest.raises(TypeError, match="^argument 'data_quality_tool': 'NoneType' object cannot be converted to 'PyString'$"):
        c.data_quality_tool = None
    assert c.data_quality_tool == "gx"
    c.description = "d"
    c.description = None
    assert c.description is None
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del c.name
    ref = ys.DataModelReference("orders")
    c.models = [ref]
    listed = c.models
    listed.append(ys.DataModelReference("x"))
    listed[0].name = "changed"
    assert [m.name for m in c.models] == ["orders"]
    with pytest.raises(TypeError, match="^Promises"):
        ys.Promises(model=[])
    with pytest.raises(TypeError):
        ys.DataQualityContract(data_quality_tool="soda", sources=[])


def test_compute_service(ys):
    with pytest.raises(TypeError, match="^argument 'compute_service': 'str' object cannot be converted to 'CustomContractCompute'$"):
        quality(ys, compute_service="spark")
    c = quality(ys, compute_service=ys.CustomContractCompute.Variant0(ys.ServiceReference("spark")))
    got = c.compute_service
    assert type(got) is ys.CustomContractCompute.Variant0
    assert got._0.name == "spark" and len(got) == 1 and got[0].name == "spark"
    with pytest.raises(IndexError, match="tuple index out of range"):
        got[1]
    with pytest.raises(TypeError, match="^argument 'config'"):
        ys.CustomContractCompute.Variant1(None, "spark")
    v1 = ys.CustomContractCompute.Variant1(ys.OpaqueConfig([]), "spark")
    match v1:
        case ys.CustomContractCompute.Variant1(config, driver):
            assert driver == "spark" and isinstance(config, ys.OpaqueConfig)
    assert v1.driver == "spark"
    v2 = ys.CustomContractCompute.Variant2(ys.OpaqueConfig([("a", 1)]), ys.ServiceReference("svc"))
    assert v2.service.name == "svc"
    with pytest.raises(TypeError, match="^argument 'service': 'str' object cannot be converted to 'ServiceReference'$"):
        ys.CustomContractCompute.Variant2(ys.OpaqueConfig([]), "svc")
    with pytest.raises(AttributeError):
        v1.driver = "x"


def test_wrapping_copies(ys):
    c = quality(ys, name="first")
    wrapped = ys.CustomContract.DataQualityContract(c)
    c.name = "second"
    assert wrapped._0.name == "first"
    inner = wrapped[0]
    inner.name = "third"
    assert wrapped._0.name == "first" and wrapped._0 is not wrapped._0
    assert isinstance(wrapped, ys.CustomContract) and len(wrapped) == 1
    with pytest.raises(TypeError, match="^argument '_0': 'DataQualityContract' object cannot be converted to 'CustomPythonContract'$"):
        ys.CustomContract.CustomPythonContract(c)
    python = ys.CustomPythonContract(None, None, None, [], None, "checks.py", [])
    with pytest.raises(TypeError, match="^argument '_0'"):
        ys.CustomContract.DataQualityContract(python)
    with pytest.raises(AttributeError):
        python.source


def test_validation_lists(ys):
    c = quality(ys)
    with pytest.raises(TypeError, match="^argument 'validation': 'DataQualityContract' object cannot be converted to 'CustomContract'$"):
        ys.SourceExpectations([], [c])
    with pytest.raises(TypeError, match="^argument 'validation': Can't extract `str` to `Vec`$"):
        ys.Promises([], "x")
    e = ys.SourceExpectations([], [ys.CustomContract.DataQualityContract(c)])
    (got,) = e.validation
    assert type(got) is ys.CustomContract.DataQualityContract and got._0.sources == ["checks.yml"]


@pytest.mark.parametrize(
    "kwargs, message",
    [
        ({"compute_service": 5}, "argument 'compute_service': 'int' object cannot be converted to 'CustomContractCompute'"),
        ({"data_quality_tool": None}, "argument 'data_quality_tool': 'NoneType' object cannot be converted to 'PyString'"),
        ({"model": "orders"}, "argument 'model': 'str' object cannot be converted to 'DataModelReference'"),
        ({"models": "orders"}, "argument 'models': Can't extract `str` to `Vec`"),
        ({"models": None}, "argument 'models': 'NoneType' object cannot be converted to 'Sequence'"),
        ({"models": ["orders"]}, "argument 'models': 'str' object cannot be converted to 'DataModelReference'"),
        ({"name": 5}, "argument 'name': 'int' object cannot be converted to 'PyString'"),
        ({"description": b"x"}, "argument 'description': 'bytes' object cannot be converted to 'PyString'"),
        ({"services": ["vault"]}, "argument 'services': 'str' object cannot be converted to 'ServiceReference'"),
        ({"sources": [None]}, "argument 'sources': 'NoneType' object cannot be converted to 'PyString'"),
        ({"sources": 3}, "argument 'sources': 'int' object cannot be converted to 'Sequence'"),
    ],
)
def test_odd_values(ys, kwargs, message):
    with pytest.raises(TypeError) as e:
        quality(ys, **kwargs)
    assert str(e.value) == message
    c = quality(ys)
    name = next(iter(kwargs))
    with pytest.raises(TypeError) as e:
        setattr(c, name, kwargs[name])
    assert str(e.value) == message
