"""DriverScheme: "namespace:name:version" driver texts parsed into their parts."""

import re

import pytest

FORMAT = "Driver scheme must be in the format `namespace:name:version`"
NAME = (
    "Invalid driver name format. Name must be alphanumeric and start with a letter, and can contain "
    "'_', '.', '-' or '/' (forward slashes cannot be consecutive or at the end)"
)
NAMESPACE = (
    "Invalid driver namespace format. Namespace must be alphanumeric and start with a letter, and can "
    "contain '_', '.' or '-'"
)
VERSION = "Invalid driver version format. Version must follow the semver format"


@pytest.mark.parametrize(
    "text, namespace, name, version",
    [
        ("kubernetes/compute", "kvt", "kubernetes/compute", "latest"),
        ("kubernetes/compute:1.0.0", "kvt", "kubernetes/compute", "1.0.0"),
        ("kubernetes/compute:latest", "kvt", "kubernetes/compute", "latest"),
        ("myns:compute", "myns", "compute", "latest"),
        ("myns:1.0.0", "kvt", "myns", "1.0.0"),
        ("latest", "kvt", "latest", "latest"),
        ("myns:compute:latest", "myns", "compute", "latest"),
        ("myns:compute:2.1.0-beta.1+build.5", "myns", "compute", "2.1.0-beta.1+build.5"),
        ("my/team:compute.v2_x-y:1.0.0", "my/team", "compute.v2_x-y", "1.0.0"),
        ("a:b:1.0.0+001", "a", "b", "1.0.0+001"),
        ("a:18446744073709551615.1.2", "kvt", "a", "18446744073709551615.1.2"),
    ],
)
def test_parsed(yaml_schemas, text, namespace, name, version):
    scheme = yaml_schemas.DriverScheme.from_string(text)
    assert (scheme.namespace, scheme.name, scheme.version) == (namespace, name, version)


@pytest.mark.parametrize(
    "text, message",
    [
        ("compute:1.0", NAME),
        ("myns:compute:1.0", VERSION),
        ("myns:compute:v1.0.0", VERSION),
        ("myns:compute:Latest", VERSION),
        ("myns:compute:01.0.0", VERSION),
        ("myns:compute:18446744073709551616.0.0", VERSION),
        ("a:b:c:d", FORMAT),
        ("", NAME),
        ("myns::1.0.0", NAME),
        ("myns:compute/", NAME),
        ("myns:compute//x", NAME),
        ("1myns:compute", NAMESPACE),
        ("1myns:2compute", NAME),
        ("compute\n", NAME),
        ("ns:comp\u00fcte", NAME),
        ("\u0661ns:compute", NAMESPACE),
    ],
)
def test_refused(yaml_schemas, text, message):
    with pytest.raises(Exception, match="^" + re.escape(message) + "$") as info:
        yaml_schemas.DriverScheme.from_string(text)
    assert type(info.value) is Exception


def test_class_surface(yaml_schemas):
    cls = yaml_schemas.DriverScheme
    assert cls.__module__ == "builtins"
    assert cls.__doc__ is None
    assert cls.from_string.__text_signature__ == "(value)"
    assert cls.from_string.__doc__ is None
    with pytest.raises(TypeError, match="^No constructor defined for DriverScheme$"):
        cls()
    with pytest.raises(TypeError, match="^argument 'value': 'NoneType' object cannot be converted to 'PyString'$"):
        cls.from_string(None)
    scheme = cls.from_string(value="a:b")
    assert scheme.from_string("c").name == "c"  # also callable on an object
    props = [n for n, v in vars(cls).items() if isinstance(v, type(cls.name))]
    assert props == ["name", "version", "namespace"]
    for attribute in ("name", "version", "namespace"):
        with pytest.raises(AttributeError):
            setattr(scheme, attribute, "x")
        with pytest.raises(AttributeError):
            delattr(scheme, attribute)
    assert scheme.name is not scheme.name or scheme.name == "b"


def test_long_inputs_are_refused_quickly(yaml_schemas):
    # A megabyte of name text: decided by a bounded engine, neither crashing nor hanging.
    long_name = "a" + "/b" * (1 << 19)
    assert yaml_schemas.DriverScheme.from_string("ns:" + long_name).name == long_name
    with pytest.raises(Exception, match="^Invalid driver name format"):
        yaml_schemas.DriverScheme.from_string("ns:" + long_name + "//")
    with pytest.raises(Exception, match="^Invalid driver version format"):
        yaml_schemas.DriverScheme.from_string("ns:n:1.0.0-" + "a." * (1 << 19))
