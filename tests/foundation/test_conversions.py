"""What every class and function shares: setters convert before they borrow the object, and an
argument's conversion error is raised again with the argument's name and the first error as cause."""
import pytest


def manifest(ys):
    names = (
        "access_instructions", "description", "executor", "inputs", "metadata", "documentation", "models",
        "output", "policies", "relates_to", "rpc_output", "user_functions", "defer_provisioning",
        "always_reprovision_on_boot", "provision_timeout_secs",
    )
    return ys.Manifest("n", "d", "1.0.0", *[None] * len(names))


def quality_contract(ys):
    return ys.DataQualityContract(None, "soda", None, [], None, None, [], ["checks.yml"])


TARGETS = {
    "Manifest": manifest,
    "DataQualityContract": quality_contract,
    "DeploymentSpec": lambda ys: ys.DeploymentSpec("prod", "", None, None, [], None),
    "ApprovalConfig": lambda ys: ys.ApprovalConfig("s", None, None, None, None),
    "Output": lambda ys: ys.Output(ys.OpaqueConfig([]), [], None, "s", None, None),
}


class PeekingEmptySequence:
    """An empty sequence whose iteration reads the object it is being assigned to."""

    def __init__(self, peek):
        self.peek = peek

    def __len__(self):
        return 0

    def __getitem__(self, index):
        self.peek()
        raise IndexError(index)


class PeekingIndex:
    """An int-like value whose conversion reads the object it is being assigned to."""

    def __init__(self, peek):
        self.peek = peek

    def __index__(self):
        self.peek()
        return 30


@pytest.mark.parametrize("cls, attribute, empty", [
    ("Manifest", "policies", []),
    ("Manifest", "relates_to", []),
    ("Manifest", "user_functions", []),
    ("Manifest", "executors", []),
    ("Manifest", "documentation", []),
    ("Manifest", "provision_timeout_secs", 30),
    ("DeploymentSpec", "services", []),
    ("DataQualityContract", "models", []),
    ("DataQualityContract", "services", []),
    ("DataQualityContract", "sources", []),
    ("ApprovalConfig", "approval_groups", []),
    ("Output", "models", []),
])
def test_setter_conversion_may_read_the_target(yaml_schemas, cls, attribute, empty):
    target = TARGETS[cls](yaml_schemas)
    seen = []

    def peek():
        seen.append(getattr(target, attribute))

    make = PeekingIndex if isinstance(empty, int) else PeekingEmptySequence
    setattr(target, attribute, make(peek))
    assert seen and getattr(target, attribute) == empty


def call_method(bindings):
    bindings.Field(bindings.DataType.time32("ms"), "x").__deepcopy__(None)


def set_property(yaml_schemas):
    yaml_schemas.ApprovalConfig("s", None, None, None, None).approval_groups = "admins"


@pytest.mark.parametrize("call, message", [
    (lambda b, ys: ys.DataProductMetadata([("a", 1.5)], "ab"), "argument 'links': Can't extract `str` to `Vec`"),
    (lambda b, ys: ys.ApprovalConfig("s", None, None, None, 1.5),
     "argument 'timeout_hours': 'float' object cannot be interpreted as an integer"),
    (lambda b, ys: set_property(ys), "argument 'approval_groups': Can't extract `str` to `Vec`"),
    (lambda b, ys: b.render_dsl(5), "argument 'manifest_yaml': 'int' object cannot be converted to 'PyString'"),
    (lambda b, ys: call_method(b), "argument '_memo': 'NoneType' object cannot be converted to 'PyDict'"),
    (lambda b, ys: b.CoreModel.from_config(["name", "m"]),
     "argument 'dict': 'list' object cannot be converted to 'PyDict'"),
    (lambda b, ys: ys.box_field(5), None),
    (lambda b, ys: b.verify_model(None, None, None),
     "argument 'model': 'NoneType' object cannot be converted to 'CoreModel'"),
    (lambda b, ys: b.FieldVerifier.GreaterThan(1).to_sodacl(5),
     "argument 'field_name': 'int' object cannot be converted to 'PyString'"),
    (lambda b, ys: ys.Sampling(None, 5), None),
], ids=["constructor", "constructor-number", "setter", "function", "method", "static-method", "submodule-function",
        "instance-argument", "typed-method", "typed-constructor"])
def test_argument_error_keeps_first_error_as_cause(bindings, yaml_schemas, call, message):
    with pytest.raises(TypeError) as info:
        call(bindings, yaml_schemas)
    error = info.value
    if message is not None:
        assert str(error) == message
    name, _, first = str(error).partition("': ")
    assert name.startswith("argument '")
    cause = error.__cause__
    assert isinstance(cause, TypeError) and str(cause) == first
    assert cause.__cause__ is None
