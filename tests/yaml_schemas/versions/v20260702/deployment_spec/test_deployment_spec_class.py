"""The Python class DeploymentSpec: constructor, properties, writers."""

import pytest
from deployment_spec_fixtures import read_spec, round_trip, spec_error  # noqa: F401

SIGNATURE = "(infra_profile, environment, resources, node_scheduling, services, infra_profile_domain, versioned=None)"


@pytest.fixture
def infra(yaml_schemas):
    service = yaml_schemas.InfraService("kvt:kubernetes/compute", "", "compute", "main")
    return yaml_schemas.DeploymentService.InfraService(service)


def make(yaml_schemas, **overrides):
    args = dict(
        infra_profile="prod", environment="", resources=None, node_scheduling=None, services=[],
        infra_profile_domain=None,
    )
    args.update(overrides)
    return yaml_schemas.DeploymentSpec(**args)


def test_class_surface(yaml_schemas):
    cls = yaml_schemas.DeploymentSpec
    assert cls.__module__ == "builtins"
    assert cls.__text_signature__ == SIGNATURE
    assert cls.__doc__ == "Korvanta Deployment Spec"
    props = [n for n, v in vars(cls).items() if type(v).__name__ == "getset_descriptor" and not n.startswith("__")]
    assert props == [
        "environment", "infra_profile", "node_scheduling", "resources", "services",
        "infra_profile_domain", "params", "versioned",
    ]
    assert cls.environment.__doc__.splitlines()[0] == (
        "Environment (mesh) the data product deploys into. Optional on the wire:"
    )
    assert cls.environment.__doc__.endswith("omitted on round-trip.")
    params_doc = cls.params.__doc__.split("\n")
    assert len(params_doc) == 12 and params_doc[6] == ""
    assert params_doc[2].startswith("shape ultimately written to the pod env)")
    assert params_doc[-1] == "should treat any other shape as a bug."
    assert cls.versioned.__doc__.split("\n")[0] == "Opt into coexisting versioned deployment. When `Some(true)`,"
    assert len(cls.versioned.__doc__.split("\n")) == 7
    assert cls.infra_profile.__doc__ is None
    assert cls.to_yaml.__doc__ is None


def test_minimal_record(yaml_schemas, round_trip):
    spec = make(yaml_schemas)
    assert spec.params == ""
    assert spec.versioned is None
    assert round_trip(spec) == {"infraProfile": "prod"}


def test_positional_and_full(yaml_schemas, round_trip, infra):
    resources = yaml_schemas.DeploymentSpecResources(yaml_schemas.DeploymentSpecResourcesCpu("2"), None, None, None)
    scheduling = yaml_schemas.DeploymentSpecNodeScheduling(None, [])
    spec = yaml_schemas.DeploymentSpec("p", "dev", resources, scheduling, (infra,), "dom", False)
    spec.params = '{"x": 1}'
    assert round_trip(spec) == {
        "environment": "dev",
        "infraProfile": "p",
        "nodeScheduling": {},
        "resources": {"cpu": "2"},
        "services": [{"driver": "kvt:kubernetes/compute", "infraService": "compute", "name": "main"}],
        "infraProfileDomain": "dom",
        "params": '{"x": 1}',
        "versioned": False,
    }


@pytest.mark.parametrize(
    "name, value, message",
    [
        ("infra_profile", None, "'NoneType' object cannot be converted to 'PyString'"),
        ("environment", None, "'NoneType' object cannot be converted to 'PyString'"),
        ("environment", b"dev", "'bytes' object cannot be converted to 'PyString'"),
        ("resources", {}, "'dict' object cannot be converted to 'DeploymentSpecResources'"),
        ("node_scheduling", "x", "'str' object cannot be converted to 'DeploymentSpecNodeScheduling'"),
        ("services", "abc", "Can't extract `str` to `Vec`"),
        ("services", 5, "'int' object cannot be converted to 'Sequence'"),
        ("services", [{}], "'dict' object cannot be converted to 'DeploymentService'"),
        ("infra_profile_domain", 1, "'int' object cannot be converted to 'PyString'"),
        ("versioned", 1, "'int' object cannot be converted to 'PyBool'"),
        ("versioned", "true", "'str' object cannot be converted to 'PyBool'"),
    ],
)
def test_constructor_refusals(yaml_schemas, name, value, message):
    with pytest.raises(TypeError) as info:
        make(yaml_schemas, **{name: value})
    assert str(info.value) == f"argument '{name}': {message}"


def test_bare_record_in_services_is_refused(yaml_schemas, infra):
    bare = yaml_schemas.InfraService("d", "", "s", "n")
    with pytest.raises(TypeError, match="^argument 'services': 'InfraService' object cannot be converted to 'DeploymentService'$"):
        make(yaml_schemas, services=[bare])
    assert len(make(yaml_schemas, services=[infra]).services) == 1


def test_first_failing_argument_is_reported(yaml_schemas):
    with pytest.raises(TypeError, match="^argument 'environment'"):
        yaml_schemas.DeploymentSpec("p", None, 1, 2, "x", 3, 4)


def test_all_six_required(yaml_schemas):
    with pytest.raises(TypeError, match="missing 1 required positional argument: 'infra_profile_domain'"):
        yaml_schemas.DeploymentSpec("p", "", None, None, [])
    with pytest.raises(TypeError, match="missing 6 required positional arguments"):
        yaml_schemas.DeploymentSpec()


def test_properties_read_and_write(yaml_schemas, infra):
    spec = make(yaml_schemas, services=[infra], versioned=True, infra_profile_domain="d")
    spec.params = "{}"
    assert spec.params == "{}"
    with pytest.raises(TypeError, match="^argument 'params': 'NoneType' object cannot be converted to 'PyString'$"):
        spec.params = None
    spec.infra_profile_domain = None
    spec.versioned = None
    assert spec.infra_profile_domain is None and spec.versioned is None
    spec.environment = "e"
    spec.infra_profile = "q"
    spec.node_scheduling = yaml_schemas.DeploymentSpecNodeScheduling(None, [])
    spec.resources = yaml_schemas.DeploymentSpecResources(None, None, None, None)
    assert spec.to_dict() == {
        "environment": "e", "infraProfile": "q", "nodeScheduling": {}, "resources": {},
        "services": [{"driver": "kvt:kubernetes/compute", "infraService": "compute", "name": "main"}],
        "params": "{}",
    }
    with pytest.raises(TypeError, match="^argument 'services': Can't extract `str` to `Vec`$"):
        spec.services = "x"
    spec.services = []
    assert "services" not in spec.to_dict()
    for name in ("environment", "services", "params", "versioned"):
        with pytest.raises(AttributeError, match="^can't delete attribute$"):
            delattr(spec, name)


def test_getters_return_copies(yaml_schemas, infra):
    spec = make(yaml_schemas, services=[infra], node_scheduling=yaml_schemas.DeploymentSpecNodeScheduling(None, []))
    first, second = spec.services, spec.services
    assert first is not second and first[0] is not second[0]
    assert type(first[0]) is yaml_schemas.DeploymentService.InfraService
    assert first[0]._0.name == second[0]._0.name == "main"
    first.clear()
    assert len(spec.services) == 1
    assert spec.node_scheduling is not spec.node_scheduling
    assert spec.resources is None


def test_no_equality_or_hash_of_its_own(yaml_schemas):
    a, b = make(yaml_schemas), make(yaml_schemas)
    assert a != b and a == a
    assert "__eq__" not in vars(type(a))
