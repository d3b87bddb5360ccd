"""ContractContext and VerificationContext: the two-text JSON form and the Python classes."""
import json

import pytest

from context_docs import context_data, event, read_input, wire_model

COMPUTE = {"name": "spark", "version": "3", "data": {}}


def contract_doc(**extra):
    doc = {"compute_context": COMPUTE, "service": context_data(), "models_to_verify": ["m"]}
    doc.update(extra)
    return doc


@pytest.fixture
def read_contract(bindings):
    def read(doc, models=()):
        text = doc if isinstance(doc, str) else json.dumps(doc)
        return bindings.ContractContext.from_json(text, models if isinstance(models, str) else json.dumps(list(models)))

    return read


@pytest.fixture
def contract_error(bindings):
    def read(doc, models=()):
        text = doc if isinstance(doc, str) else json.dumps(doc)
        with pytest.raises(Exception) as info:
            bindings.ContractContext.from_json(text, models if isinstance(models, str) else json.dumps(list(models)))
        assert type(info.value) is Exception
        return str(info.value)

    return read


@pytest.fixture
def local_parts(bindings):
    compute = bindings.ComputeDriverContext("spark", "3", {})
    service = bindings.ContextData("s3", None, [])
    return compute, bindings.VerificationContext(service, ["m"])


def test_class_facts(bindings):
    vc, cc = bindings.VerificationContext, bindings.ContractContext
    assert (vc.__module__, vc.__doc__, vc.__text_signature__) == (
        "builtins", "Exposes the verification context to Python", "(service, models_to_verify)")
    assert cc.__module__ == "builtins" and not cc.__doc__
    assert cc.__text_signature__ == "(compute_context, verification_context, secrets, models, triggered_by=None, inputs=None)"
    assert cc.from_json.__text_signature__ == "(json, models_json)" and not cc.from_json.__doc__
    for name in ("transform_state", "prior_transform_state", "has_transform_state"):
        assert getattr(cc, name).__text_signature__ == "($self, model)"
    assert cc.transform_state_models.__text_signature__ == "($self)"
    assert "copy \u2014 the verify surface is **read-only**" in cc.prior_transform_state.__doc__
    assert cc.transform_state.__doc__.endswith("returned dict is a freshly-built copy \u2014 the verify surface is\n**read-only**.")
    assert cc.has_transform_state.__doc__.startswith(
        'Whether the kernel seeded a live in-flight `transform_state` bag for\nthis model in the verify context. '
        'Distinguishes "kernel did not seed\n')
    assert cc.transform_state_models.__doc__.endswith("Mirrors `ExecutionContext.transform_state_models`.")


def test_minimal_document(read_contract):
    ctx = read_contract(contract_doc(), [wire_model("m", "a")])
    assert ctx.compute_context.name == "spark"
    assert ctx.secrets == {} and ctx.triggered_by is None and ctx.inputs == []
    assert list(ctx.models) == ["m"]
    assert ctx.transform_state_models() == [] and ctx.transform_state("m") == {} and not ctx.has_transform_state("m")
    vc = ctx.verification_context
    assert vc.models_to_verify == ["m"] and vc.service.type_hint == "s3"


def test_full_document(read_contract):
    doc = contract_doc(
        secrets=[{"service": "db", "values": {"b": 1, "a": "x"}}, ["db", {"c": 2}], {"service": "api", "values": {}}],
        metadata={"k": 1},
        triggered_by={"items": {"t": {"trigger_name": "t", "events": [event()]}}, "target_model": "m"},
        inputs=[read_input(attributes={"z": 1}, upstream={"type": 1, "service": "s"})],
        prior_transform_state={"p": {"offset": 7}},
        transform_state={"m": {"x": 1}, "e": {}},
        unknown=[1, 2, 3],
    )
    ctx = read_contract(doc, [wire_model("b"), wire_model("a", "one"), wire_model("a", "two")])
    assert ctx.secrets == {"api": {}, "db": {"c": 2}}
    assert list(ctx.models) == ["a", "b"]
    assert [f["name"] for f in ctx.models["a"].fields] == ["two"]
    assert ctx.triggered_by.target_model == "m" and ctx.triggered_by.id != ctx.triggered_by.id
    assert ctx.inputs[0].context.attributes == {"z": 1}
    assert ctx.transform_state_models() == ["e", "m", "p"]
    assert ctx.has_transform_state("e") and ctx.transform_state("e") == {}
    assert not ctx.has_transform_state("p") and ctx.transform_state("p") == {}
    assert ctx.prior_transform_state("p") == {"offset": 7}
    assert not ctx.has_transform_state("M")
    bag = ctx.transform_state("m")
    bag["x"] = 2
    assert ctx.transform_state("m") == {"x": 1}


def test_nulls(read_contract, contract_error):
    ctx = read_contract(contract_doc(metadata=None, triggered_by=None))
    assert ctx.triggered_by is None
    # The kept entries are read after buffering; null is still described as the JSON reader says it.
    for key, expected in [("inputs", "a sequence"), ("secrets", "a sequence"), ("transform_state", "a map"),
                          ("models_to_verify", "a sequence")]:
        assert contract_error(contract_doc(**{key: None})).startswith(f"invalid type: null, expected {expected} at line")


@pytest.mark.parametrize(
    "doc, models, message",
    [
        ({}, [], "missing field `compute_context` at line 1 column 2"),
        ({}, "{}", "invalid type: map, expected a sequence at line 1 column 0"),
        ("5", [], "invalid type: integer `5`, expected struct EnrichedVerifyContractContext at line 1 column 1"),
        ('{"Compute_Context": {}}', [], "missing field `compute_context`"),
        ({"service": 5}, [], "missing field `compute_context`"),
        ({"compute_context": COMPUTE}, [], "missing field `service`"),
        ({"compute_context": COMPUTE, "service": context_data()}, [], "missing field `models_to_verify`"),
        (contract_doc(models_to_verify="m"), [], 'invalid type: string "m", expected a sequence'),
        (contract_doc(models_to_verify=[1]), [], "invalid type: integer `1`, expected a string"),
        (contract_doc(models_to_verify=[1e20]), [], "invalid type: floating point `1e20`, expected a string"),
        (contract_doc(service=[None, {}, []]), [], "invalid type: null, expected a string"),
        (contract_doc(secrets=5), [], "invalid type: integer `5`, expected a sequence"),
        (contract_doc(secrets=[5]), [], "invalid type: integer `5`, expected struct SecretsHandler"),
        (contract_doc(secrets=[{"values": {}}]), [], "missing field `service`"),
        (contract_doc(secrets=[{"service": "s"}]), [], "missing field `values`"),
        (contract_doc(secrets=[["s"]]), [], "invalid length 1, expected struct SecretsHandler with 2 elements"),
        (contract_doc(secrets=[["s", {}, 1]]), [], "trailing characters"),
        (contract_doc(secrets=[{"service": 1, "values": {}}]), [], "invalid type: integer `1`, expected a string"),
        (contract_doc(metadata=[]), [], "invalid type: sequence, expected a map"),
        (contract_doc(service=["t", {}, [], 1]), [], "invalid length 4, expected 3 elements in sequence"),
        (contract_doc(inputs=[read_input() | {"upstream": {"type": 2, "service": "s"}}]), [],
         "invalid value: integer `2`, expected variant index 0 <= i < 2"),
        (contract_doc(inputs=[["i", ["t", {}, []], ["sourceAligned", "s"], {}, 1]]), [],
         "invalid length 5, expected 4 elements in sequence"),
        (contract_doc(triggered_by=[{}, None, 1]), [], "invalid length 3, expected 2 elements in sequence"),
        (contract_doc(), [{"fields": []}], "missing field `name`"),
        ({}, "[{}", "missing field `name`"),
        (contract_doc(), "[] x", "trailing characters at line 1 column 4"),
        ('{"x": [1, 2', [], "EOF while parsing a list"),
    ],
)
def test_reading_errors(contract_error, doc, models, message):
    assert contract_error(doc, models).startswith(message)


def test_repeated_keys(contract_error):
    base = json.dumps(contract_doc())[:-1]
    assert contract_error(base + ', "service": {"type_hint": "t", "data": {}, "models": []}}').startswith(
        "duplicate field `service`")
    assert contract_error(base + ', "secrets": [], "secrets": []}').startswith("duplicate field `secrets`")
    text = '{"compute_context": {"name": "n", "version": "v", "data": {}}, "compute_context": 1}'
    assert contract_error(text) == "duplicate field `compute_context` at line 1 column 80"


def test_verification_errors_wait_for_the_end_of_the_document(contract_error):
    text = '{"service": 1,\n "secrets": [],\n "compute_context": {"name": "n", "version": "v", "data": {}}\n}'
    assert contract_error(text) == "invalid type: integer `1`, expected struct ContextData at line 4 column 1"


def test_verification_context_from_python(bindings):
    service = bindings.ReadContext("in", "s3", None, {"a": 1}).context
    assert service.attributes == {"a": 1}
    vc = bindings.VerificationContext(service, ["m"])
    assert vc.models_to_verify == ["m"]
    assert vc.service.attributes == {}
    with pytest.raises(TypeError, match=r"^argument 'models_to_verify': Can't extract `str` to `Vec`$"):
        bindings.VerificationContext(service, "m")
    with pytest.raises(TypeError, match=r"^argument 'models_to_verify': 'int' object cannot be converted to 'Sequence'$"):
        bindings.VerificationContext(service, 5)
    with pytest.raises(TypeError, match=r"^argument 'models_to_verify': 'int' object cannot be converted to 'PyString'$"):
        bindings.VerificationContext(service, [1])


def test_contract_context_from_python(bindings, local_parts):
    compute, vc = local_parts
    ctx = bindings.ContractContext(compute, vc, {}, [])
    assert (ctx.secrets, ctx.models, ctx.triggered_by, ctx.inputs) == ({}, {}, None, [])
    assert ctx.transform_state_models() == [] and ctx.prior_transform_state("x") == {}
    secrets = {"z": {"k": 1}, "a": {"b": 1, "a": "secret-text"}}
    models = [bindings.CoreModel("m"), bindings.CoreModel("m", description="later")]
    trigger = bindings.TriggerContext("given-id", None)
    ctx = bindings.ContractContext(compute, vc, secrets, models, triggered_by=trigger,
                                   inputs=[bindings.ReadContext("in", "s3")])
    assert list(ctx.secrets) == ["a", "z"] and list(ctx.secrets["a"]) == ["a", "b"]
    assert ctx.secrets["a"]["a"] == "secret-text"
    assert ctx.models["m"].description == "later"
    assert ctx.triggered_by.id != "given-id" and ctx.triggered_by.trigger_names() == []
    assert [i.name for i in ctx.inputs] == ["in"]
    with pytest.raises(TypeError, match=r"^argument 'models': 'dict' object cannot be converted to 'Sequence'$"):
        bindings.ContractContext(compute, vc, {}, ctx.models)
    assert list(bindings.ContractContext(compute, vc, {}, list(ctx.models.values())).models) == ["m"]
    changed = ctx.secrets
    changed["a"]["a"] = "x"
    assert ctx.secrets["a"]["a"] == "secret-text"


def test_verification_context_carries_what_it_does_not_show(bindings, read_contract):
    doc = contract_doc(triggered_by={"items": {}, "target_model": "tm"}, inputs=[read_input()],
                       transform_state={"m": {"x": 1}})
    original = read_contract(doc)
    compute, vc = original.compute_context, original.verification_context
    rebuilt = bindings.ContractContext(compute, vc, {}, [])
    assert rebuilt.triggered_by.target_model == "tm"
    assert [i.name for i in rebuilt.inputs] == ["orders_in"]
    assert rebuilt.transform_state("m") == {"x": 1}
    replaced = bindings.ContractContext(compute, vc, {}, [], triggered_by=bindings.TriggerContext(None, None))
    assert replaced.triggered_by.target_model is None
    assert [i.name for i in replaced.inputs] == ["orders_in"]


@pytest.mark.parametrize(
    "change, error, message",
    [
        ({"compute_context": {}}, TypeError,
         "argument 'compute_context': 'dict' object cannot be converted to 'ComputeDriverContext'"),
        ({"verification_context": 1}, TypeError,
         "argument 'verification_context': 'int' object cannot be converted to 'VerificationContext'"),
        ({"secrets": []}, TypeError, "argument 'secrets': 'list' object cannot be converted to 'PyDict'"),
        ({"secrets": {1: {}}}, TypeError, "argument 'secrets': 'int' object cannot be converted to 'PyString'"),
        ({"secrets": {"s": 1}}, TypeError, "argument 'secrets': 'int' object cannot be converted to 'PyDict'"),
        ({"secrets": {"s": {"k": 0.5}}}, Exception, "Unsupported type for serialization to JSON"),
        # The secrets' values are read only once every other argument has converted.
        ({"secrets": {"s": {"k": 0.5}}, "inputs": "x"}, TypeError, "argument 'inputs': Can't extract `str` to `Vec`"),
        ({"models": "m"}, TypeError, "argument 'models': Can't extract `str` to `Vec`"),
        ({"models": [1]}, TypeError, "argument 'models': 'int' object cannot be converted to 'CoreModel'"),
        ({"triggered_by": 1}, TypeError, "argument 'triggered_by': 'int' object cannot be converted to 'TriggerContext'"),
        ({"inputs": "x"}, TypeError, "argument 'inputs': Can't extract `str` to `Vec`"),
    ],
)
def test_contract_constructor_refusals(bindings, local_parts, change, error, message):
    compute, vc = local_parts
    kwargs = dict(compute_context=compute, verification_context=vc, secrets={}, models=[])
    kwargs.update(change)
    with pytest.raises(error) as info:
        bindings.ContractContext(**kwargs)
    assert type(info.value) is error
    assert str(info.value) == message


def test_argument_refusals(bindings, local_parts):
    compute, vc = local_parts
    with pytest.raises(TypeError, match=r"^ContractContext.__new__\(\) missing 1 required positional argument: 'models'$"):
        bindings.ContractContext(compute, vc, {})
    with pytest.raises(TypeError, match=r"^argument 'json': 'int' object cannot be converted to 'PyString'$"):
        bindings.ContractContext.from_json(1, "[]")
    with pytest.raises(TypeError, match=r"^argument 'models_json': 'int' object cannot be converted to 'PyString'$"):
        bindings.ContractContext.from_json("{}", 1)
    with pytest.raises(TypeError, match=r"missing 1 required positional argument: 'models_json'"):
        bindings.ContractContext.from_json("{}")
    ctx = bindings.ContractContext(compute, vc, {}, [])
    with pytest.raises(TypeError, match=r"^argument 'model': 'int' object cannot be converted to 'PyString'$"):
        ctx.has_transform_state(1)
