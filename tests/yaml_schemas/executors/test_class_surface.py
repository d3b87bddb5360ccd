"""The classes of executors, orchestration, functions and triggers: docs, signatures, module."""

import pytest

NAMED_EXECUTOR_DOC = """One executor in a multi-compute data product.

Multi-compute internal orchestration splits the transform workload across
several compute executors, each owning a disjoint subset of the output
models. The kernel's transform scheduler walks the (global) model DAG and
dispatches every model's execution to the executor that owns it, so a
`when(...)` edge may cross executor boundaries.

The nested `executor` reuses the legacy [`Executor`] shape verbatim
(driver, service, config — including `transform` entrypoints and
`model_transforms` — sensor, secrets); this struct only adds identity and
model ownership on top."""

ORCHESTRATION_DOC = """Global scheduler settings for a multi-compute data product.

With a single `executor`, scheduler settings (`max_parallelism`,
`failure_mode`, `promise_verification_timeout_secs`) live inside the
executor's `config` object. With N executors there is exactly one
scheduler driving one global DAG, so these settings move to this
top-level block — per-executor copies of the same keys are ignored."""

USER_FUNCTION_DOC = """A named lifecycle user-defined function.

Each `user_function` is a top-level, individually-addressable entity that
can declare its **own** compute, independent of the transform `executor`.
Today this carries the provision function; before/after hooks come later.

A function with no `compute` falls back to the transform executor."""

# class name, text signature, class doc (empty: nothing beyond the signature; None: no doc at all)
CLASSES = [
    ("Executor", "(config, driver, sensor=None, service=None, secrets=...)", ""),
    ("SensorConfiguration", "(expression, simple)", ""),
    ("SimpleSensorConfiguration", "(startup, when)", ""),
    ("ExpressionSensorConfiguration", "(when)", ""),
    ("SimpleSensorConfigurationWhen", None, "`all` to wait for all sensors. `any` to run on any sensors"),
    ("NamedExecutor", "(name, models, executor)", NAMED_EXECUTOR_DOC),
    ("FailureMode", None, "How model failures propagate across the multi-compute scheduler's DAG."),
    (
        "OrchestrationConfig",
        "(max_parallelism=None, failure_mode=None, promise_verification_timeout_secs=None)",
        ORCHESTRATION_DOC,
    ),
    ("UserFunction", "(name, source, lifecycle=..., compute=None)", USER_FUNCTION_DOC),
    ("UserFunctionCompute", "(driver, service=None)", "Compute selection for a single [`UserFunction`]."),
    ("RpcOutput", "(ports, functions)", ""),
    ("RpcOutputPort", "(config, service)", ""),
    ("RpcFunction", "(description, request_model, response_model, promises)", ""),
    ("RpcFunctionPromises", "(contracts)", ""),
    ("ScheduledTrigger", "(cron_schedule, metadata)", ""),
    ("ScheduledTriggerMetadata", "(name, extra)", ""),
    ("DataTrigger", "(config, kind, service, metadata)", ""),
    ("DataTriggerMetadata", "(name, extra)", ""),
    ("DataTriggerTypes", None, None),
    ("GlobalTrigger", "(trigger)", "A trigger that applies to all inputs"),
    ("UniqueTrigger", "(trigger)", "A trigger that applies to a single input"),
]


@pytest.mark.parametrize("name,signature,doc", CLASSES, ids=[c[0] for c in CLASSES])
def test_class_surface(yaml_schemas, name, signature, doc):
    cls = getattr(yaml_schemas, name)
    assert name in yaml_schemas.__all__
    assert cls.__module__ == "builtins"
    assert cls.__name__ == name
    assert cls.__text_signature__ == signature
    assert cls.__doc__ == doc


# class, property, docstring (None: no docstring)
PROPERTY_DOCS = [
    (
        "NamedExecutor",
        "name",
        "Unique key for this executor within the data product. The scheduler\n"
        "uses it as the dispatch identity, and driver recovery recreates a\n"
        "failed executor by this key.",
    ),
    (
        "NamedExecutor",
        "models",
        "Output model names this executor produces. Ownership must be disjoint\n"
        "across entries and every entry must own at least one model; the union\n"
        "must cover every transform-produced output model (the spec layer\n"
        "enforces coverage, the kernel re-validates at boot).",
    ),
    ("NamedExecutor", "executor", "Full executor definition — identical shape to the legacy top-level\n`executor`."),
    (
        "OrchestrationConfig",
        "max_parallelism",
        "Maximum number of models to run concurrently across all executors.\n"
        "Defaults to 1 (sequential execution) when omitted. Must be at least 1\n"
        "— `0` is rejected by `Manifest::validate()`.",
    ),
    (
        "OrchestrationConfig",
        "failure_mode",
        "How model failures propagate: `continue` (default — skip dependents,\n"
        "keep running independent models) or `fail-fast` (stop issuing work on\n"
        "the first failure).",
    ),
    (
        "OrchestrationConfig",
        "promise_verification_timeout_secs",
        "Timeout for promise verification after a model completes, in seconds.\n"
        "Absent → kernel default (300); 0 → verification may run indefinitely.",
    ),
    ("UserFunction", "name", "Identifier for this function."),
    ("UserFunction", "source", "Entrypoint source path, relative to the data product root\n(e.g. `provision/__provision__.py`)."),
    (
        "UserFunction",
        "lifecycle",
        "Lifecycle phase tag(s) this function serves (e.g. `provision`,\n"
        "`before_provision`, `after_provision`). Stored as free-form strings for\n"
        "now; a typed phase enum is deferred to the kernel-dispatch change.",
    ),
    (
        "UserFunction",
        "compute",
        "Independent compute for this function. When omitted, the function shares\nthe transform `executor`.",
    ),
    ("UserFunctionCompute", "driver", "Fully-qualified compute driver scheme (e.g. `kvt:kubernetes/compute:1.0.0`)."),
    ("UserFunctionCompute", "service", "Optional infra-profile service for the compute driver."),
    ("RpcOutput", "ports", None),
    ("RpcOutput", "functions", None),
    ("RpcOutputPort", "config", None),
    ("RpcOutputPort", "service", None),
    ("RpcFunction", "description", None),
    ("RpcFunction", "request_model", None),
    ("RpcFunction", "response_model", None),
    ("RpcFunction", "promises", None),
    ("RpcFunctionPromises", "contracts", None),
    ("UniqueTrigger", "trigger", None),
]


@pytest.mark.parametrize("cls,prop,doc", PROPERTY_DOCS, ids=[f"{c}.{p}" for c, p, _ in PROPERTY_DOCS])
def test_property_docs(yaml_schemas, cls, prop, doc):
    assert getattr(yaml_schemas, cls).__dict__[prop].__doc__ == doc


# Classes whose objects show no field: their content shows only in the written manifest.
WRITE_ONLY = [
    "Executor",
    "SensorConfiguration",
    "SimpleSensorConfiguration",
    "ExpressionSensorConfiguration",
    "ScheduledTrigger",
    "ScheduledTriggerMetadata",
    "DataTrigger",
    "DataTriggerMetadata",
    "GlobalTrigger",
]


@pytest.mark.parametrize("name", WRITE_ONLY)
def test_write_only_classes_show_no_field(yaml_schemas, name):
    cls = getattr(yaml_schemas, name)
    own = {k for k in cls.__dict__ if not k.startswith("__")}
    assert own <= {"clone_with_new_target_table"}


@pytest.mark.parametrize(
    "enum,members",
    [
        ("SimpleSensorConfigurationWhen", ["All", "Any"]),
        ("FailureMode", ["Continue", "FailFast"]),
        ("DataTriggerTypes", ["DataChanged"]),
    ],
)
def test_enumerations(yaml_schemas, enum, members):
    cls = getattr(yaml_schemas, enum)
    for code, member in enumerate(members):
        value = getattr(cls, member)
        assert value is getattr(cls, member)
        assert repr(value) == f"{enum}.{member}"
        assert str(value) == f"{enum}.{member}"
        assert int(value) == code
        assert value == value
    with pytest.raises(TypeError, match=f"^No constructor defined for {enum}$"):
        cls()


def test_registration_order(yaml_schemas):
    names = yaml_schemas.__all__
    expected = [
        "DataModelVisibility",
        "DataTrigger",
        "DataTriggerMetadata",
        "DataTriggerTypes",
        "DataType",
        "DurationUnit",
        "Executor",
        "ExpressionSensorConfiguration",
        "Field",
        "FieldConstraints",
        "FieldMetaData",
        "GlobalTrigger",
        "ManifestVersion",
        "Model",
        "ModelMetadata",
        "Models",
        "FailureMode",
        "NamedExecutor",
        "OpaqueConfig",
        "OrchestrationConfig",
        "PrimitiveType",
        "RpcFunction",
        "RpcFunctionPromises",
        "RpcOutput",
        "RpcOutputPort",
        "Sampling",
        "SamplingMethod",
        "ScheduledTrigger",
        "SemanticTag",
        "SemanticTagKey",
        "ScheduledTriggerMetadata",
        "SensorConfiguration",
        "ServiceReference",
        "SimpleSensorConfiguration",
        "SimpleSensorConfigurationWhen",
        "UniqueTrigger",
        "UserFunction",
        "UserFunctionCompute",
    ]
    positions = [names.index(n) for n in expected]
    assert positions == sorted(positions)
