"""The deployment spec and the schema's patterns.

- read: deployment-spec.yaml of a project directory (a realistic file with services, resources and
  node scheduling) to a DeploymentSpec, against PyYAML's C loader reading the same file to dicts;
- patterns: a megabyte-long driver name and CPU quantity decided by the PCRE2-backed checks,
  against Python's re.fullmatch with the same patterns.

Run: python3 -m pytest benchmarks/bench_deployment_spec.py --benchmark-only
"""
import re

import pytest
import yaml
from conftest import load_hook

DRIVER_NAME = "^[a-zA-Z]([a-zA-Z0-9_.-]*(/[a-zA-Z0-9_.-]+)*)?$"
CPU = "^[-+]?[0-9]+([mkMGTPE])?$"

SPEC = """\
environment: production
infraProfile: shared-compute
infraProfileDomain: platform
versioned: true
services:
""" + "".join(
    f"  - driver: kvt:kubernetes/compute:1.{i}.0\n    infraService: compute-{i}\n    name: service {i}\n"
    f"  - dataProductName: upstream-{i}\n    environment: staging\n    output: orders\n"
    for i in range(20)
) + """\
resources:
  cpu: 500m
  memory: 256Mi
  kernel:
    requests: {cpu: 250m, memory: 128Mi}
    limits: {cpu: '1', memory: 512Mi}
  initContainer:
    limits: {cpu: 100m, memory: 64Mi}
nodeScheduling:
  affinity:
    nodeAffinity:
      matchExpressions:
        - {key: pool, operator: Exists, values: [batch, stream]}
  tolerations:
    - exists: dedicated
"""


@pytest.fixture(scope="module")
def schemas():
    import kvt.core._bindings  # noqa: F401  (builds kvt.core.yaml_schemas)
    import kvt.core.yaml_schemas as module

    return module


@pytest.fixture(scope="module")
def project(tmp_path_factory):
    directory = tmp_path_factory.mktemp("project")
    (directory / "deployment-spec.yaml").write_text(SPEC)
    return directory


def _pyyaml_read(path):
    with open(path, encoding="utf-8") as f:
        return yaml.load(f, Loader=yaml.CSafeLoader)


@pytest.mark.benchmark(group="deployment-spec.yaml read")
def test_read_deployment_spec(benchmark, schemas, project):
    spec = benchmark(load_hook("_schema_files_bench").read_deployment_spec, str(project))
    assert len(spec.services) == 40


@pytest.mark.benchmark(group="deployment-spec.yaml read")
def test_read_pyyaml_c_loader(benchmark, project):
    data = benchmark(_pyyaml_read, project / "deployment-spec.yaml")
    assert len(data["services"]) == 40


LONG_NAME = "a" + "/b" * (1 << 19)
LONG_CPU = "7" * (1 << 20) + "x"


@pytest.mark.benchmark(group="1 MB driver name")
def test_driver_name_long(benchmark, schemas):
    scheme = benchmark(schemas.DriverScheme.from_string, LONG_NAME)
    assert scheme.name == LONG_NAME


@pytest.mark.benchmark(group="1 MB driver name")
def test_driver_name_long_python_re(benchmark):
    assert benchmark(re.fullmatch, DRIVER_NAME, LONG_NAME)


def _refused_cpu(cls, text):
    try:
        cls(text)
    except Exception:
        return True
    return False


@pytest.mark.benchmark(group="1 MB CPU quantity")
def test_cpu_long(benchmark, schemas):
    assert benchmark(_refused_cpu, schemas.DeploymentSpecResourcesCpu, LONG_CPU)


@pytest.mark.benchmark(group="1 MB CPU quantity")
def test_cpu_long_python_re(benchmark):
    assert benchmark(re.fullmatch, CPU, LONG_CPU) is None
