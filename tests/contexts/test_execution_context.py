"""ExecutionContext: its JSON form, its Python class and its accessors."""
import json

import pytest

from context_docs import event, execution_doc, execution_error, output_port, read_execution, read_input  # noqa: F401


def test_class_facts(bindings):
    cls = bindings.ExecutionContext
    assert cls.__module__ == "builtins"
    assert cls.__doc__ == "Exposes the transform execution context to Python"
    assert cls.__text_signature__ == "(data_product_name, inputs, outputs, compute_driver)"
    assert cls.from_json.__text_signature__ == "(json)"
    assert cls.transform_state_models.__text_signature__ == "($self)"
    assert cls.transform_state_models.__doc__ == (
        "Model names that carry transform-state (the keys the kernel seeded and\n"
        "will read back on commit). Empty before the first run with state plumbing."
    )
    assert cls.prior_transform_state.__text_signature__ == "($self, model)"
    assert cls.prior_transform_state.__doc__ == (
        "Prior committed transform-state bag for a single model, as a Python dict.\n"
        "Empty dict if the model has no prior state."
    )
    for hidden in ("data_product", "connection_settings", "params", "prior_provision_state"):
        assert not hasattr(cls, hidden)


def test_minimal_document(read_execution):
    ctx = read_execution(execution_doc())
    assert ctx.inputs == [] and ctx.output_ports == []
    assert ctx.triggered_by is None and ctx.compute_driver is None
    assert ctx.transform_state_models() == []
    assert ctx.prior_transform_state("any") == {}


def test_nulls_mean_absent_for_optional_records(read_execution):
    ctx = read_execution(execution_doc(compute_driver=None, triggered_by=None, connection_settings=None))
    assert ctx.compute_driver is None and ctx.triggered_by is None


@pytest.mark.parametrize(
    "doc, message",
    [
        ({}, "missing field `data_product` at line 1 column 2"),
        ({"inputs": [], "x": 1}, "missing field `data_product`"),
        ({"data_product": "d", "output_ports": []}, "missing field `inputs`"),
        (execution_doc(params=None), "invalid type: null, expected a map"),
        (execution_doc(prior_provision_state=[]), "invalid type: sequence, expected a map"),
        (execution_doc(prior_transform_state={"m": None}), "invalid type: null, expected a map"),
        (execution_doc(prior_transform_state={"m": [1]}), "invalid type: sequence, expected a map"),
        (execution_doc(prior_transform_state={"m": 3}), "invalid type: integer `3`, expected a map"),
        (execution_doc(connection_settings={"token": "t"}), "missing field `url`"),
        (execution_doc(connection_settings=["u"]), "invalid length 1, expected struct ConnectionSettings with 2 elements"),
        (execution_doc(connection_settings=5), "invalid type: integer `5`, expected struct ConnectionSettings"),
        (execution_doc(data_product=None), "invalid type: null, expected a string"),
        (execution_doc(data_product=1e20), "invalid type: floating point `1e20`, expected a string"),
        (execution_doc(data_product=1e-7), "invalid type: floating point `1e-7`, expected a string"),
        (execution_doc(data_product=0.1), "invalid type: floating point `0.1`, expected a string"),
        (["d", None, [], [], None], "invalid length 5, expected struct ExecutionContext with 9 elements"),
        (["d", None, [], [], None, None, {}, {}, {}, 1], "trailing characters"),
        (5, "invalid type: integer `5`, expected struct ExecutionContext"),
        ('"x"', 'invalid type: string "x", expected struct ExecutionContext'),
    ],
)
def test_reading_errors(execution_error, doc, message):
    assert execution_error(doc).startswith(message)


@pytest.mark.parametrize(
    "text, message",
    [
        ('{"data_product": "d", "inputs": [], "output_ports": []} x', "trailing characters at line 1 column 57"),
        ('{"data_product": "d", "params": {}, "params": {}}', "duplicate field `params` at line 1 column 44"),
        ('{"data_product": "d"', "EOF while parsing an object at line 1 column 20"),
        ("", "EOF while parsing a value at line 1 column 0"),
        ('{"data_product": "d",\n "inputs": [,]}', "expected value at line 2 column 13"),
    ],
)
def test_reading_errors_with_positions(execution_error, text, message):
    assert execution_error(text) == message


def test_positional_form(read_execution):
    short = read_execution(["d", None, [read_input()], [output_port()], None, None])
    assert [i.name for i in short.inputs] == ["orders_in"]
    assert short.transform_state_models() == []
    full = read_execution(["d", {"url": "u", "token": "t"}, [], [], None, ["c", "1", {}], {"m": {"k": 1}}, {}, {}])
    assert full.compute_driver.name == "c"
    assert full.prior_transform_state("m") == {"k": 1}


def test_unknown_keys_and_repeats(read_execution):
    text = ('{"data_product": "a//b//c", "inputs": [], "output_ports": [], "future": {"x": [1, {"y": null}]}, '
            '"prior_transform_state": {"m": {"a": 1}, "m": {"b": 2}, "b": {}, "A": {}, "a": {"z": 1, "y": 2}}}')
    ctx = read_execution(text)
    assert ctx.transform_state_models() == ["A", "a", "b", "m"]
    assert ctx.prior_transform_state("m") == {"b": 2}
    assert list(ctx.prior_transform_state("a")) == ["y", "z"]
    assert ctx.prior_transform_state("M") == {}


def test_connection_settings_are_kept_but_never_shown(bindings, read_execution):
    ctx = read_execution(execution_doc(connection_settings={"url": "https://x", "token": "tok-SECRET-1"}))
    assert "tok-SECRET-1" not in repr(ctx) and not hasattr(ctx, "connection_settings")


def test_getters_return_new_objects(read_execution):
    ctx = read_execution(execution_doc(inputs=[read_input()], output_ports=[output_port()],
                                       prior_transform_state={"m": {"k": [1]}}))
    first, second = ctx.inputs, ctx.inputs
    assert first is not second and first[0] is not second[0]
    first.clear()
    assert len(ctx.inputs) == 1
    assert ctx.output_ports[0] is not ctx.output_ports[0]
    bag = ctx.prior_transform_state("m")
    bag["k"].append(2)
    assert ctx.prior_transform_state(model="m") == {"k": [1]}


def test_triggered_by_gets_a_new_id_on_every_read(read_execution):
    ctx = read_execution(execution_doc(triggered_by={"items": {"t": {"trigger_name": "t", "events": [event()]}},
                                                     "target_model": "m"}))
    a, b = ctx.triggered_by, ctx.triggered_by
    assert a.id != b.id
    assert a.trigger_names() == b.trigger_names() == ["t"]
    assert a.target_model == b.target_model == "m"


def test_constructor(bindings):
    read = bindings.ReadContext("in", "s3")
    write = bindings.WriteContext("out", "s3", None)
    driver = bindings.ComputeDriverContext("spark", "3", {})
    ctx = bindings.ExecutionContext("orders//prod", [read], (write,), driver)
    assert [i.name for i in ctx.inputs] == ["in"]
    assert [o.name for o in ctx.output_ports] == ["out"]
    assert ctx.compute_driver.name == "spark"
    assert ctx.triggered_by is None and ctx.transform_state_models() == []
    empty = bindings.ExecutionContext(data_product_name="", inputs=[], outputs=[], compute_driver=None)
    assert empty.compute_driver is None


@pytest.mark.parametrize(
    "args, error, message",
    [
        (("a//b//c", [], [], None), Exception, "Invalid full name, should contain at most one `//` separator instance"),
        (("a//b//c", "x", [], None), TypeError, "argument 'inputs': Can't extract `str` to `Vec`"),
        (("d", 5, [], None), TypeError, "argument 'inputs': 'int' object cannot be converted to 'Sequence'"),
        (("d", [{}], [], None), TypeError, "argument 'inputs': 'dict' object cannot be converted to 'ReadContext'"),
        (("d", [], "x", None), TypeError, "argument 'outputs': Can't extract `str` to `Vec`"),
        (("d", [], [1], None), TypeError, "argument 'outputs': 'int' object cannot be converted to 'WriteContext'"),
        (("d", [], [], {}), TypeError, "argument 'compute_driver': 'dict' object cannot be converted to 'ComputeDriverContext'"),
        ((1, [], [], None), TypeError, "argument 'data_product_name': 'int' object cannot be converted to 'PyString'"),
        (("d", [], []), TypeError, "ExecutionContext.__new__() missing 1 required positional argument: 'compute_driver'"),
    ],
)
def test_constructor_refusals(bindings, args, error, message):
    with pytest.raises(error) as info:
        bindings.ExecutionContext(*args)
    assert type(info.value) is error
    assert str(info.value) == message


def test_from_json_argument_refusals(bindings):
    with pytest.raises(TypeError, match=r"^argument 'json': 'int' object cannot be converted to 'PyString'$"):
        bindings.ExecutionContext.from_json(5)
    with pytest.raises(TypeError, match=r"^argument 'model': 'int' object cannot be converted to 'PyString'$"):
        bindings.ExecutionContext.from_json(json.dumps(execution_doc())).prior_transform_state(5)
