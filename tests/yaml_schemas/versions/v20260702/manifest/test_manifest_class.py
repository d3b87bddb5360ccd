import io
import math

import numpy
import pytest
from ruamel.yaml import YAML

REQUIRED = (
    "name", "domain", "version", "access_instructions", "description", "executor", "inputs", "metadata",
    "documentation", "models", "output", "policies", "relates_to", "rpc_output", "user_functions",
    "defer_provisioning", "always_reprovision_on_boot", "provision_timeout_secs",
)


@pytest.fixture
def ys(yaml_schemas):
    return yaml_schemas


def make(ys, **given):
    args = dict.fromkeys(REQUIRED)
    args.update(name="n", domain="d", version="1.0.0")
    args.update(given)
    return ys.Manifest(**args)


def port(ys, service="s", approval=None):
    return ys.Output(ys.OpaqueConfig([]), [], None, service, approval, None)


def approval(ys, service):
    return ys.ApprovalConfig(service, None, None, None, None)


def test_class_surface(ys):
    assert ys.Manifest.__text_signature__ == (
        "(name, domain, version, access_instructions, description, executor, inputs, metadata, documentation, "
        "models, output, policies, relates_to, rpc_output, user_functions, defer_provisioning, "
        "always_reprovision_on_boot, provision_timeout_secs, executors=None, orchestration=None)"
    )
    assert ys.Manifest.__module__ == "builtins"
    assert ys.Manifest.to_dict.__text_signature__ == "($self)"
    assert ys.Manifest.to_yaml.__text_signature__ == "($self)"
    with pytest.raises(TypeError):
        class Sub(ys.Manifest):
            pass


def test_defaults(ys):
    m = make(ys)
    assert (m.name, m.domain, str(m.version)) == ("n", "d", "1.0.0")
    assert (m.policies, m.relates_to, m.user_functions, m.executors) == ([], [], [], [])
    for prop in ("documentation", "access_instructions", "description", "executor", "inputs", "metadata", "models",
                 "output", "rpc_output", "provision_timeout_secs", "orchestration"):
        assert getattr(m, prop) is None, prop
    assert m.defer_provisioning is False and m.always_reprovision_on_boot is False
    assert m.to_dict() == {"domain": "d", "name": "n", "version": "1.0.0"}
    # "n" is written quoted: YAML 1.1 readers take it for false.
    assert m.to_yaml() == "domain: d\nname: 'n'\nversion: 1.0.0\n"


@pytest.mark.parametrize(
    "version, error",
    [
        ("", "shorter than 1 characters"),
        ("1.0", 'doesn\'t match pattern "^\\d+\\.\\d+\\.\\d+(?:-dev)?$"'),
        (" 1.0.0", 'doesn\'t match pattern "^\\d+\\.\\d+\\.\\d+(?:-dev)?$"'),
        ("1.0.0-dev", None),
        ("10.20.30", None),
    ],
)
def test_version_check(ys, version, error):
    if error is None:
        assert str(make(ys, version=version).version) == version
        return
    with pytest.raises(Exception) as e:
        make(ys, version=version)
    assert type(e.value) is Exception and str(e.value) == error


# What the constructor refuses, each argument converted in order before the version is checked.
@pytest.mark.parametrize(
    "given, kind, message",
    [
        ({"version": "1.0", "policies": "x"}, TypeError, "argument 'policies': Can't extract `str` to `Vec`"),
        ({"name": 5, "version": 7}, TypeError, "argument 'name': 'int' object cannot be converted to 'PyString'"),
        ({"version": 7}, TypeError, "argument 'version': 'int' object cannot be converted to 'PyString'"),
        ({"policies": {}}, TypeError, "argument 'policies': 'dict' object cannot be converted to 'Sequence'"),
        ({"inputs": {}}, TypeError, "argument 'inputs': 'dict' object cannot be converted to 'ManifestInputs'"),
        ({"output": 1}, TypeError, "argument 'output': 'int' object cannot be converted to 'ManifestOutput'"),
        ({"executors": [1]}, TypeError, "argument 'executors': 'int' object cannot be converted to 'NamedExecutor'"),
        ({"defer_provisioning": 1}, TypeError, "argument 'defer_provisioning': 'int' object cannot be converted to 'PyBool'"),
        ({"provision_timeout_secs": 1.5}, TypeError, "argument 'provision_timeout_secs': "),
        ({"provision_timeout_secs": -1}, OverflowError, ""),
        ({"provision_timeout_secs": 2**64}, OverflowError, ""),
    ],
)
def test_constructor_refusals(ys, given, kind, message):
    with pytest.raises(kind) as e:
        make(ys, **given)
    assert type(e.value) is kind and str(e.value).startswith(message)


def test_constructor_arguments(ys):
    args = dict.fromkeys(REQUIRED)
    args.update(name="n", domain="d", version="1.0.0")
    del args["provision_timeout_secs"]
    with pytest.raises(TypeError):
        ys.Manifest(**args)
    m = make(ys, documentation=[], policies=(), defer_provisioning=None, provision_timeout_secs=True,
             always_reprovision_on_boot=numpy.bool_(True))
    assert m.documentation == [] and m.policies == [] and m.provision_timeout_secs == 1
    assert m.defer_provisioning is False and m.always_reprovision_on_boot is True
    assert make(ys, provision_timeout_secs=2**64 - 1).provision_timeout_secs == 2**64 - 1


def test_setters(ys):
    m = make(ys)
    cases = [
        ("defer_provisioning", None, "argument 'defer_provisioning': 'NoneType' object cannot be converted to 'PyBool'"),
        ("policies", None, "argument 'policies': 'NoneType' object cannot be converted to 'Sequence'"),
        ("version", "1.0.0", "argument 'version': 'str' object cannot be converted to 'ManifestVersion'"),
        ("name", None, "argument 'name': 'NoneType' object cannot be converted to 'PyString'"),
    ]
    for prop, value, message in cases:
        with pytest.raises(TypeError) as e:
            setattr(m, prop, value)
        assert str(e.value) == message
    other = make(ys, version="2.3.4-dev")
    m.version = other.version
    assert str(m.version) == "2.3.4-dev"
    m.description = None
    m.provision_timeout_secs = 0
    m.defer_provisioning = True
    assert m.to_dict() == {"domain": "d", "name": "n", "defer-provisioning": True, "provision-timeout-secs": 0,
                           "version": "2.3.4-dev"}
    with pytest.raises(AttributeError, match="^can't delete attribute$"):
        del m.name
    assert m.name == "n"


def test_values_are_copied(ys):
    policy = ys.Policy("p", [], [], None)
    m = make(ys, policies=[policy], output=ys.ManifestOutput([], {"a": port(ys)}, None, None, None))
    got = m.policies
    got.append(policy)
    assert len(m.policies) == 1 and m.policies[0] is not got[0]
    assert m.to_dict()["policies"] == [{"name": "p", "principals": [], "resources": []}]
    ports = m.output.ports
    ports["b"] = ports["a"]
    assert list(m.output.ports) == ["a"]
    assert m.output is not m.output


def test_written_forms(ys):
    m = make(
        ys,
        description="true",
        documentation=[],
        defer_provisioning=True,
        always_reprovision_on_boot=True,
        provision_timeout_secs=0,
        executors=[ys.NamedExecutor("e", [], ys.Executor(ys.OpaqueConfig([]), "spark"))],
        access_instructions=ys.AccessInstructions(None),
    )
    d = m.to_dict()
    assert list(d) == ["access_instructions", "description", "domain", "executors", "documentation", "name",
                       "defer-provisioning", "always-reprovision-on-boot", "provision-timeout-secs", "version"]
    assert d["access_instructions"] == {} and d["executors"] == [{"name": "e", "models": [], "executor": {"driver": "spark"}}]
    text = m.to_yaml()
    assert "description: 'true'\n" in text and "documentation: []\n" in text
    assert YAML(typ="safe").load(io.StringIO(text)) == d
    m.description = "line one\nline two\n"
    assert "description: |\n  line one\n  line two\n" in m.to_yaml()
    m.description = ""
    assert "description: ''\n" in m.to_yaml()


def test_approval_opt_out(ys):
    code = ys.APPROVAL_OPT_OUT_SERVICE_CODE
    ports = {"a": port(ys, approval=approval(ys, code)), "b": port(ys, approval=approval(ys, " " + code)),
             "c": port(ys, approval=approval(ys, "Null"))}
    access = ys.AccessControlConfig(code, None, None, None, None)
    m = make(ys, output=ys.ManifestOutput([], ports, None, approval(ys, code), access))
    out = m.to_dict()["output"]
    assert out["approval"] is None and out["access_control"]["service"] == code
    assert out["ports"]["a"]["approval"] is None
    assert out["ports"]["b"]["approval"]["service"] == " " + code
    assert out["ports"]["c"]["approval"]["service"] == "Null"
    assert YAML(typ="safe").load(io.StringIO(m.to_yaml()))["output"] == out


def test_module_order(ys):
    names = ys.__all__
    assert len(names) == 101
    assert names[:3] == ["box_data_type", "box_field", "DeploymentSpec"] and names[-1] == "UserFunctionCompute"
    assert names[names.index("ApprovalConfig") + 1] == "APPROVAL_OPT_OUT_SERVICE_CODE"
    assert names[names.index("Input"):names.index("Input") + 4] == ["Input", "Manifest", "ManifestInputs", "ManifestOutput"]
