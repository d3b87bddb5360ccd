"""Hostile context documents and odd Python values: clear errors, never a crash or a hang."""
import json

import pytest

from context_docs import execution_doc, execution_error, read_execution, read_input  # noqa: F401

DRIVER = '{"data_product": "d", "inputs": [], "output_ports": [], "compute_driver": {"name": "n", "version": "v", "data": {"x": %s}}}'


@pytest.mark.parametrize(
    "value, message",
    [
        ('"\\ud800"', "unexpected end of hex escape at line 1 column 126"),
        ('"\\udc00"', "lone leading surrogate in hex escape at line 1 column 125"),
        ('"\\ud800\\u0041"', "lone leading surrogate in hex escape at line 1 column 131"),
        ("1e400", "number out of range at line 1 column 123"),
        ("[" * 200 + "]" * 200, "recursion limit exceeded at line 1 column 243"),
        ('{"a": 1, "a": ', "expected value at line 1 column 133"),
    ],
)
def test_hostile_values(execution_error, value, message):
    assert execution_error(DRIVER % value) == message


def test_wide_values_read(read_execution):
    data = read_execution(DRIVER % '{"big": 123456789012345678901234567890, "pair": "\\ud83d\\ude00"}').compute_driver.data
    assert data == {"x": {"big": 1.2345678901234568e29, "pair": "\U0001F600"}}


def test_deep_values_under_unknown_keys_are_skipped_without_a_limit(read_execution):
    depth = 100_000
    text = json.dumps(execution_doc())[:-1] + ', "future": ' + "[" * depth + "]" * depth + "}"
    assert read_execution(text).inputs == []


def test_deep_values_kept_by_the_contract_context_are_limited(bindings):
    doc = {"compute_context": {"name": "n", "version": "v", "data": {}}, "future": 0}
    text = json.dumps(doc).replace("0}", "[" * 200 + "]" * 200 + "}")
    with pytest.raises(Exception, match="^recursion limit exceeded at line 1 column "):
        bindings.ContractContext.from_json(text, "[]")


def test_unicode_in_text_beyond_ascii(read_execution):
    ctx = read_execution(execution_doc(inputs=[read_input(name="données \u2014 \U0001F600")]))
    assert ctx.inputs[0].name == "données \u2014 \U0001F600"


def test_secret_inside_an_invalid_document_stays_out_of_the_error(bindings):
    token = "kvt-tok-5b1e0c1d9a"
    docs = [
        execution_doc(connection_settings={"url": "https://x", "token": token}, inputs=5),
        execution_doc(connection_settings={"url": "https://x", "token": token}, params=[token[:3]]),
    ]
    for doc in docs:
        with pytest.raises(Exception) as info:
            bindings.ExecutionContext.from_json(json.dumps(doc))
        assert token not in str(info.value) and token not in repr(info.value)
    contract = {"compute_context": {"name": "n", "version": "v", "data": {}},
                "secrets": [{"service": "db", "values": {"password": token}}], "service": 5, "models_to_verify": []}
    with pytest.raises(Exception) as info:
        bindings.ContractContext.from_json(json.dumps(contract), "[]")
    assert token not in str(info.value)


class BadIndex:
    def __index__(self):
        raise RuntimeError("index failed")


class BadStr:
    def __str__(self):
        raise RuntimeError("str failed")


class BadIter:
    def __len__(self):
        return 1

    def __getitem__(self, i):
        raise RuntimeError("iteration failed")


ODD = [None, True, 2**80, 1.5, b"x", [1], ("a",), {"a": 1}, (x for x in ()), BadIndex(), BadStr(), BadIter()]


def _odd_id(v):
    return type(v).__name__


def _calls(b):
    """Every constructor and method with a text parameter, a dict parameter or a list parameter."""
    read, write = b.ReadContext("i", "t"), b.WriteContext("o", "t", None)
    driver, service = b.ComputeDriverContext("n", "v", {}), b.ContextData("t", None, [])
    verification = b.VerificationContext(service, [])
    contract = b.ContractContext(driver, verification, {}, [])
    execution = b.ExecutionContext("d", [], [], None)
    return {
        "text": [
            lambda v: b.ContextData(v, None, []),
            lambda v: b.ComputeDriverContext(v, "v", {}),
            lambda v: b.ReadContext("i", v),
            lambda v: b.WriteContext(v, "t", None),
            lambda v: b.ExecutionContext(v, [], [], None),
            lambda v: b.ProvisionContext(v, [], None),
            lambda v: b.ExecutionContext.from_json(v),
            lambda v: b.ProvisionContext.from_json(v),
            lambda v: b.ContractContext.from_json(v, "[]"),
            lambda v: b.ContractContext.from_json("{}", v),
            lambda v: execution.prior_transform_state(v),
            lambda v: contract.transform_state(v),
            lambda v: contract.prior_transform_state(v),
            lambda v: contract.has_transform_state(v),
            lambda v: b.TriggerContext(None, None).triggers_for(v),
            lambda v: b.TriggerContext(v if v is not None else 0, None),
        ],
        "dict": [
            lambda v: b.ComputeDriverContext("n", "v", v),
            lambda v: b.ReadContext("i", "t", v if v is not None else 0),
            lambda v: b.ReadContext("i", "t", None, v if v is not None else 0),
            lambda v: b.WriteContext("o", "t", v if v is not None else 0),
            lambda v: b.ContextData("t", v if v is not None else 0, []),
            lambda v: b.ContractContext(driver, verification, v, []),
            lambda v: b.TriggerContext(None, v if v is not None else 0),
        ],
        "instance": [
            lambda v: b.ExecutionContext("d", [], [], v if v is not None else 0),
            lambda v: b.ContractContext(v, verification, {}, []),
            lambda v: b.ContractContext(driver, v, {}, []),
            lambda v: b.VerificationContext(v, []),
            lambda v: b.ContractContext(driver, verification, {}, [], triggered_by=v if v is not None else 0),
            lambda v: b.verify_model(v, v, None),
        ],
        "keep": [read, write],
    }


@pytest.mark.parametrize("value", [v for v in ODD if not isinstance(v, dict)], ids=_odd_id)
def test_odd_values_for_text_dict_and_class_parameters(bindings, value):
    calls = _calls(bindings)
    for kind in ("text", "dict", "instance"):
        for call in calls[kind]:
            with pytest.raises(TypeError) as info:
                call(value)
            text = str(info.value)
            assert text.startswith("argument '"), text
            assert "cannot be converted to" in text, text


@pytest.mark.parametrize("value", ODD, ids=_odd_id)
def test_odd_values_for_list_parameters(bindings, value):
    service = bindings.ContextData("t", None, [])
    calls = [
        lambda v: bindings.ExecutionContext("d", v, [], None),
        lambda v: bindings.ExecutionContext("d", [], v, None),
        lambda v: bindings.ProvisionContext("d", v, None),
        lambda v: bindings.VerificationContext(service, v),
        lambda v: bindings.ContextData("t", None, v),
        lambda v: bindings.ContractContext(bindings.ComputeDriverContext("n", "v", {}),
                                           bindings.VerificationContext(service, []), {}, v),
    ]
    for call in calls:
        try:
            call(value)
        except (TypeError, AttributeError, RuntimeError) as e:
            assert str(e)
        # Lists of the right items, empty iterables and bytes of numbers may be accepted.
