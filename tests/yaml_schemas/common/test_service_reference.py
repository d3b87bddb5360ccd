"""ServiceReference: a service name as a typed reference."""

import pytest


def test_class_surface(yaml_schemas):
    cls = yaml_schemas.ServiceReference
    assert cls.__module__ == "builtins"
    assert cls.__text_signature__ == "(value)"
    assert cls.__doc__ == "A reference to an infra profile service"


@pytest.mark.parametrize("name", ["svc", "", "é ✓"])
def test_name_round_trip(yaml_schemas, name):
    ref = yaml_schemas.ServiceReference(name)
    assert ref.name == name
    ref.name = name + "2"
    assert ref.name == name + "2"
    assert yaml_schemas.ServiceReference(value=name).name == name


def test_refusals(yaml_schemas):
    with pytest.raises(TypeError, match=r"^argument 'value': 'int' object cannot be converted to 'PyString'$"):
        yaml_schemas.ServiceReference(1)
    with pytest.raises(TypeError, match="missing 1 required positional argument: 'value'"):
        yaml_schemas.ServiceReference()
    ref = yaml_schemas.ServiceReference("a")
    with pytest.raises(TypeError, match=r"^argument 'name': 'bytes' object cannot be converted to 'PyString'$"):
        ref.name = b"x"
    assert ref.name == "a"
    with pytest.raises(AttributeError, match="^can't delete attribute$"):
        del ref.name


def test_registered_after_sensor_configuration_slot(yaml_schemas):
    names = yaml_schemas.__all__
    assert names.index("OpaqueConfig") < names.index("ServiceReference")
