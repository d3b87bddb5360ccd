"""ComputeDriverContext, ReadContext and WriteContext, and the input and output-port JSON forms."""
import pytest

from context_docs import execution_doc, execution_error, output_port, read_execution, read_input, wire_model  # noqa: F401


CLASSES = [
    ("ComputeDriverContext", "(name, version, data)", "Exposes the compute driver context to Python"),
    ("ReadContext", "(name, type_hint, data=None, attributes=None)", "Exposes an input/read context to Python"),
    ("WriteContext", "(name, type_hint, data)", "Exposes the write context to Python."),
]


@pytest.mark.parametrize("name, signature, doc", CLASSES)
def test_class_facts(bindings, name, signature, doc):
    cls = getattr(bindings, name)
    assert (cls.__module__, cls.__text_signature__, cls.__doc__) == ("builtins", signature, doc)
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})


def test_read_context_from_python(bindings):
    bare = bindings.ReadContext("in", "s3")
    assert bare.name == "in"
    c = bare.context
    assert (c.type_hint, c.data, c.models, c.attributes) == ("s3", {}, {}, {})
    rc = bindings.ReadContext("in", "s3", data={"y": 1, "x": 2}, attributes={"b": 1, "a": 2})
    assert list(rc.context.attributes) == ["a", "b"]
    assert list(rc.context.data) == ["y", "x"]
    first, second = rc.context, rc.context
    assert first is not second
    first.data  # a new dict each time
    d = first.data
    d["z"] = 1
    assert "z" not in second.data and "z" not in rc.context.data


def test_write_and_compute_contexts_from_python(bindings):
    wc = bindings.WriteContext("out", "s3", None)
    assert (wc.name, wc.context.data, wc.context.attributes) == ("out", {}, {})
    cd = bindings.ComputeDriverContext(name="spark", version="3", data={"b": 1, "a": 2})
    assert (cd.name, cd.version, list(cd.data)) == ("spark", "3", ["b", "a"])


@pytest.mark.parametrize(
    "make, message",
    [
        (lambda b: b.WriteContext("o", "s3"), "WriteContext.__new__() missing 1 required positional argument: 'data'"),
        (lambda b: b.ReadContext("o"), "ReadContext.__new__() missing 1 required positional argument: 'type_hint'"),
        (lambda b: b.ComputeDriverContext("n", "v", None),
         "argument 'data': 'NoneType' object cannot be converted to 'PyDict'"),
        (lambda b: b.ComputeDriverContext("n", 1, []), "argument 'version': 'int' object cannot be converted to 'PyString'"),
        (lambda b: b.ReadContext("n", "t", None, []), "argument 'attributes': 'list' object cannot be converted to 'PyDict'"),
        (lambda b: b.ReadContext("n", "t", [], []), "argument 'data': 'list' object cannot be converted to 'PyDict'"),
        # Every argument's kind is checked before any dict's contents are read.
        (lambda b: b.ReadContext("n", "t", {"x": 0.5}, []),
         "argument 'attributes': 'list' object cannot be converted to 'PyDict'"),
        (lambda b: b.WriteContext(1, "t", None), "argument 'name': 'int' object cannot be converted to 'PyString'"),
        (lambda b: b.ReadContext("n", "t", extra=1), "ReadContext.__new__() got an unexpected keyword argument 'extra'"),
    ],
)
def test_constructor_refusals(bindings, make, message):
    with pytest.raises(TypeError) as info:
        make(bindings)
    assert str(info.value) == message


def test_float_in_attributes_is_refused(bindings):
    with pytest.raises(Exception, match="^Unsupported type for serialization to JSON$"):
        bindings.ReadContext("n", "t", None, {"a": 0.5})


def test_input_json_form(read_execution):
    # Keys out of table order, attributes sorted on reading, upstream keys in any order.
    text = (
        '{"data_product": "d", "output_ports": [], "inputs": [{"attributes": {"b": 1, "a": true}, "name": "i", '
        '"upstream": {"service": "s", "type": "dataProduct", "data_product": "x//y"}, '
        '"context": {"type_hint": "t", "data": {}, "models": []}, "extra": [1, [2]]}]}'
    )
    ctx = read_execution(text)
    assert ctx.inputs[0].name == "i"
    assert list(ctx.inputs[0].context.attributes.items()) == [("a", True), ("b", 1)]


def test_output_port_forms(read_execution, execution_error):
    m = wire_model("m", "a")
    port = ["out", {"type_hint": "t", "data": {}, "models": [{"model": m}]}, "svc"]
    ctx = read_execution(execution_doc(output_ports=[port]))
    assert ctx.output_ports[0].name == "out"
    assert list(ctx.output_ports[0].context.models) == ["m"]
    assert execution_error(execution_doc(output_ports=[port[:2]])).startswith(
        "invalid length 2, expected struct OutputPortWriteContext with 3 elements")
    assert execution_error(execution_doc(output_ports=[port + ["x"]])).startswith("trailing characters")
    assert execution_error(execution_doc(output_ports=[5])).startswith(
        "invalid type: integer `5`, expected struct OutputPortWriteContext")


UPSTREAMS = [
    ({"type": "sourceAligned", "service": "s", "data_product": "ignored"}, None),
    (["dataProduct", "a//b", "s"], None),
    (["sourceAligned", "s"], None),
    ({"service": "s"}, "missing field `type`"),
    ({"type": "dataProduct", "service": "s"}, "missing field `data_product`"),
    ({"type": "dataProduct", "data_product": "a//b//c", "service": "s"},
     "Invalid full name, should contain at most one `//` separator instance"),
    ({"type": "dataproduct", "service": "s"}, "unknown variant `dataproduct`, expected `dataProduct` or `sourceAligned`"),
    ({"type": 0, "service": "s"}, "invalid type: integer `0`, expected variant identifier"),
    ({"type": "sourceAligned", "type": "sourceAligned", "service": "s"}, None),  # json.dumps keeps one key
    ({"type": "sourceAligned", "service": "s", "service2": 1}, None),
    ([], "missing field `type`"),
    (["dataProduct", "a"], "invalid length 1, expected struct variant InputSourceUpstream::DataProduct with 2 elements"),
    (["dataProduct", "a", "s", "x"], "invalid length 3, expected 2 elements in sequence"),
    (["sourceAligned"], "invalid length 0, expected struct variant InputSourceUpstream::SourceAligned with 1 element"),
    (5, "invalid type: integer `5`, expected internally tagged enum InputSourceUpstream"),
]


@pytest.mark.parametrize("upstream, message", UPSTREAMS)
def test_upstream_forms(read_execution, execution_error, upstream, message):
    doc = execution_doc(inputs=[read_input(upstream=upstream)])
    if message is None:
        read_execution(doc)
    else:
        assert execution_error(doc).startswith(message + " at line 1 column ")


def test_upstream_tag_given_twice(execution_error):
    text = ('{"data_product": "d", "output_ports": [], "inputs": [{"name": "i", "context": ["t", {}, []], '
            '"upstream": {"type": "sourceAligned", "service": "s", "type": "sourceAligned"}}]}')
    assert execution_error(text).startswith("duplicate field `type` at line 1 column ")


@pytest.mark.parametrize(
    "attributes, message",
    [(None, "invalid type: null, expected a map"), ([1], "invalid type: sequence, expected a map")],
)
def test_attributes_must_be_an_object(execution_error, attributes, message):
    assert execution_error(execution_doc(inputs=[read_input(attributes=attributes)])).startswith(message)


def test_compute_driver_forms(read_execution, execution_error):
    text = ('{"data_product": "d", "inputs": [], "output_ports": [], '
            '"compute_driver": {"name": "n", "version": "v", "data": {"k": 1, "j": 0, "k": 2}}}')
    assert list(read_execution(text).compute_driver.data.items()) == [("k", 2), ("j", 0)]
    assert read_execution(execution_doc(compute_driver=["n", "v", {}])).compute_driver.name == "n"
    assert execution_error(execution_doc(compute_driver={"name": "n", "version": "v", "data": None})).startswith(
        "invalid type: null, expected a map")
    assert execution_error(execution_doc(compute_driver=["n", "v"])).startswith(
        "invalid length 2, expected struct ComputeDriverContext with 3 elements")
