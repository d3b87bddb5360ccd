"""Deployment resources: checked CPU and memory quantities, container requests and limits."""

import re

import pytest
from deployment_spec_fixtures import read_spec, round_trip, spec_error  # noqa: F401

CPU = 'doesn\'t match pattern "^[-+]?[0-9]+([mkMGTPE])?$"'
MEMORY = 'doesn\'t match pattern "^[-+]?[0-9]+([KMGTPE]i)?$"'
RESOURCES_KEYS = "one of `cpu`, `memory`, `kernel`, `initContainer`"


def resources_of(read_spec, body):
    return read_spec("infraProfile: p\nresources:\n" + body).to_dict().get("resources")


@pytest.mark.parametrize(
    "body, expected",
    [
        ("  cpu: 500m\n  memory: 256Mi\n", {"cpu": "500m", "memory": "256Mi"}),
        ("  cpu: 1\n", {"cpu": "1"}),
        ("  cpu: +1\n  memory: -1Gi\n", {"cpu": "+1", "memory": "-1Gi"}),
        ("  initContainer:\n    requests:\n      memory: 1G\n      cpu: ''\n",
         {"initContainer": {"requests": {"cpu": "", "memory": "1G"}}}),
        ("  kernel: {}\n", {"kernel": {}}),
        ("  kernel:\n    requests: {}\n    limits: {cpu: plenty, memory: ~}\n", {"kernel": {"requests": {}, "limits": {"cpu": "plenty"}}}),
        ("  cpu:\n  memory: ~\n  kernel:\n  initContainer: null\n", {}),
        ("  {}\n", {}),
        ("  kernel:\n    limits:\n      cpu: true\n", {"kernel": {"limits": {"cpu": "true"}}}),
    ],
)
def test_read_and_written(read_spec, round_trip, body, expected):
    assert resources_of(read_spec, body) == expected
    round_trip(read_spec("infraProfile: p\nresources:\n" + body))


def test_absent_resources(read_spec):
    for text in ("infraProfile: p\nresources:\n", "infraProfile: p\nresources: ~\n"):
        spec = read_spec(text)
        assert spec.resources is None
        assert "resources" not in spec.to_dict()


@pytest.mark.parametrize(
    "body, message",
    [
        ("  cpu: 0.5\n", f"resources.cpu: {CPU} at line 3 column 8"),
        ("  cpu: ''\n", f"resources.cpu: {CPU} at line 3 column 8"),
        ("  memory: 1G\n", f"resources.memory: {MEMORY} at line 3 column 11"),
        ("  cpu: [1]\n", "resources.cpu: invalid type: sequence, expected a string at line 3 column 8"),
        ("  init_container: {}\n", f"resources: unknown field `init_container`, expected {RESOURCES_KEYS} at line 3 column 3"),
        ("  kernel:\n    request: {}\n",
         "resources.kernel: unknown field `request`, expected `requests` or `limits` at line 4 column 5"),
        ("  kernel:\n    limits:\n      gpu: 1\n",
         "resources.kernel.limits: unknown field `gpu`, expected `cpu` or `memory` at line 5 column 7"),
        ("  memory: 1Gi\n  memory: 2Gi\n", "resources: duplicate field `memory` at line 3 column 3"),
        ("  - 1\n", "resources: invalid type: sequence, expected struct DeploymentSpecResources at line 3 column 3"),
        ("  kernel: 5\n", "resources.kernel: invalid type: integer `5`, expected struct DeploymentSpecContainerResources at line 3 column 11"),
        ("  kernel:\n    limits: []\n",
         "resources.kernel.limits: invalid type: sequence, expected struct DeploymentSpecContainerResourceSpec at line 4 column 13"),
        ("  kernel:\n    limits:\n      cpu: {a: 1}\n",
         "resources.kernel.limits.cpu: invalid type: map, expected a string at line 5 column 12"),
    ],
)
def test_refused(spec_error, body, message):
    assert spec_error("infraProfile: p\nresources:\n" + body) == message


@pytest.mark.parametrize("text", ["500m", "2", "+1", "-1", "1k", "1M", "1E", "007"])
def test_cpu_accepted(yaml_schemas, text):
    resources = yaml_schemas.DeploymentSpecResources(yaml_schemas.DeploymentSpecResourcesCpu(text), None, None, None)
    spec = yaml_schemas.DeploymentSpec("p", "", resources, None, [], None)
    assert spec.to_dict()["resources"] == {"cpu": text}


@pytest.mark.parametrize("text", ["0.5", "1K", "1Gi", "1mm", "1u", "500 m", " 500m", "", "1\n", "\uff11"])
def test_cpu_refused(yaml_schemas, text):
    with pytest.raises(Exception, match="^" + re.escape(CPU) + "$") as info:
        yaml_schemas.DeploymentSpecResourcesCpu(text)
    assert type(info.value) is Exception


@pytest.mark.parametrize("text, accepted", [
    ("256Mi", True), ("1Gi", True), ("1024", True), ("1Ki", True), ("-1Gi", True), ("1Ei", True),
    ("1G", False), ("1M", False), ("1ki", False), ("500m", False), ("1.5Gi", False), ("1e3", False), ("", False),
])
def test_memory(yaml_schemas, text, accepted):
    if accepted:
        yaml_schemas.DeploymentSpecResourcesMemory(value=text)
    else:
        with pytest.raises(Exception, match="^" + re.escape(MEMORY) + "$"):
            yaml_schemas.DeploymentSpecResourcesMemory(text)


def test_megabyte_quantities(yaml_schemas):
    digits = "7" * (1 << 20)
    yaml_schemas.DeploymentSpecResourcesCpu(digits + "m")
    yaml_schemas.DeploymentSpecResourcesMemory(digits + "Ei")
    with pytest.raises(Exception, match="^doesn't match"):
        yaml_schemas.DeploymentSpecResourcesCpu(digits + "x")
    with pytest.raises(Exception, match="^doesn't match"):
        yaml_schemas.DeploymentSpecResourcesMemory("Gi" * (1 << 19))


def test_classes(yaml_schemas):
    y = yaml_schemas
    table = {
        "DeploymentSpecResources": ("(cpu, memory, kernel, init_container)",
                                    "Memory and CPU requirements of the Data Product overriding the Mesh default"),
        "DeploymentSpecResourcesCpu": ("(value)", 'Requested CPU resources following kubernetes resource scheme. E.g., "500m"'),
        "DeploymentSpecResourcesMemory": ("(value)", 'Requested CPU resources following kubernetes resource scheme. E.g., "500Mi"'),
        "DeploymentSpecContainerResources": ("(requests, limits)",
            "CPU and memory requests and limits for a container (kernel main or init).\n"
            "Used for both `resources.kernel` and `resources.init_container`."),
        "DeploymentSpecContainerResourceSpec": ("(cpu, memory)",
            'CPU and memory resource specification (e.g., cpu: "500m", memory: "256Mi")'),
    }
    for name, (signature, doc) in table.items():
        cls = getattr(y, name)
        assert (cls.__text_signature__, cls.__doc__, cls.__module__) == (signature, doc, "builtins")
        assert [n for n in vars(cls) if not n.startswith("__")] == []
    cpu = y.DeploymentSpecResourcesCpu("500m")
    with pytest.raises(AttributeError):
        cpu.value
    spec = y.DeploymentSpecContainerResourceSpec("plenty", "")
    container = y.DeploymentSpecContainerResources(spec, None)
    resources = y.DeploymentSpecResources(None, y.DeploymentSpecResourcesMemory("1Gi"), container, container)
    d = y.DeploymentSpec("p", "", resources, None, [], None).to_dict()
    assert d["resources"] == {
        "memory": "1Gi",
        "kernel": {"requests": {"cpu": "plenty", "memory": ""}},
        "initContainer": {"requests": {"cpu": "plenty", "memory": ""}},
    }
    assert y.DeploymentSpec("p", "", y.DeploymentSpecResources(None, None, None, None), None, [], None).to_dict() == {
        "infraProfile": "p", "resources": {}}


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda y: y.DeploymentSpecResourcesCpu(500), "argument 'value': 'int' object cannot be converted to 'PyString'"),
        (lambda y: y.DeploymentSpecResources("500m", None, None, None),
         "argument 'cpu': 'str' object cannot be converted to 'DeploymentSpecResourcesCpu'"),
        (lambda y: y.DeploymentSpecResources(y.DeploymentSpecResourcesMemory("1Gi"), None, None, None),
         "argument 'cpu': 'DeploymentSpecResourcesMemory' object cannot be converted to 'DeploymentSpecResourcesCpu'"),
        (lambda y: y.DeploymentSpecResources(None, None, None, {}),
         "argument 'init_container': 'dict' object cannot be converted to 'DeploymentSpecContainerResources'"),
        (lambda y: y.DeploymentSpecContainerResources(None, 1),
         "argument 'limits': 'int' object cannot be converted to 'DeploymentSpecContainerResourceSpec'"),
        (lambda y: y.DeploymentSpecContainerResourceSpec(None, 1),
         "argument 'memory': 'int' object cannot be converted to 'PyString'"),
        (lambda y: y.DeploymentSpecResources(None, None, None),
         "DeploymentSpecResources.__new__() missing 1 required positional argument: 'init_container'"),
    ],
)
def test_constructor_refusals(yaml_schemas, call, message):
    with pytest.raises(TypeError) as info:
        call(yaml_schemas)
    assert str(info.value) == message
