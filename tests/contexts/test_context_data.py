"""ContextData: built from Python, read from context JSON, handed out by the contexts."""
import pytest

from context_docs import context_data, execution_doc, execution_error, output_port, read_execution, read_input, wire_model  # noqa: F401


class ModelLike:
    def __init__(self, name, fields=(), description=None, sampling=None):
        self.name, self.fields, self.description, self.sampling = name, list(fields), description, sampling


class NoName:
    description = None
    fields = []
    sampling = None


class FailingIter:
    def __len__(self):
        return 1

    def __getitem__(self, i):
        raise TypeError("boom")


def test_class_facts(bindings):
    cls = bindings.ContextData
    assert cls.__module__ == "builtins"
    assert cls.__doc__ == "Exposes the opaque context data for a service or driver to Python"
    assert cls.__text_signature__ == "(type_hint, data, models)"
    assert cls.attributes.__doc__ == (
        "Input config attributes (infra-profile public attributes + source-aligned\n"
        "`.config({...})` passthrough keys). Empty for non-input contexts."
    )
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})
    obj = cls("s3", None, [])
    with pytest.raises(AttributeError):
        obj.data = {}
    with pytest.raises(AttributeError):
        obj.other = 1


def test_built_from_python(bindings):
    obj = bindings.ContextData("s3", None, [])
    assert (obj.type_hint, obj.data, obj.models, obj.attributes) == ("s3", {}, {}, {})
    b, a, a2 = bindings.CoreModel("b"), bindings.CoreModel("a", description="first"), ModelLike("a")
    obj = bindings.ContextData(type_hint="t", data={"k": [1]}, models=(b, a, a2))
    assert list(obj.models) == ["a", "b"]
    assert obj.models["a"].description is None  # the later model of one name wins
    assert isinstance(obj.models["a"], bindings.CoreModel)
    assert obj.data == {"k": [1]}


@pytest.mark.parametrize(
    "args, error, message",
    [
        ((1, None, []), TypeError, "argument 'type_hint': 'int' object cannot be converted to 'PyString'"),
        (("s", [], []), TypeError, "argument 'data': 'list' object cannot be converted to 'PyDict'"),
        (("s", None, "m"), TypeError, "argument 'models': Can't extract `str` to `Vec`"),
        (("s", None, 5), TypeError, "argument 'models': 'int' object cannot be converted to 'Sequence'"),
        (("s", None, FailingIter()), TypeError, "argument 'models': boom"),
        (("s", {"x": 0.5}, []), Exception, "Unsupported type for serialization to JSON"),
        (("s", {"x": 0.5}, 5), TypeError, "argument 'models': 'int' object cannot be converted to 'Sequence'"),
        (("s", None, [NoName()]), AttributeError, "name"),
        (("s", None, [ModelLike(5)]), TypeError, "'int' object cannot be converted to 'PyString'"),
        (("\ud800", None, []), UnicodeEncodeError, "surrogates not allowed"),
    ],
)
def test_constructor_refusals(bindings, args, error, message):
    with pytest.raises(error) as info:
        bindings.ContextData(*args)
    if error is Exception:
        assert type(info.value) is Exception
    assert message in str(info.value)


def test_json_forms(read_execution, execution_error):
    m = wire_model("m", "a")
    object_form = read_input(models=[m])
    array_form = dict(object_form, context=["s3", {"z": 1, "a": 2}, [[m, None]]])
    ctx = read_execution(execution_doc(inputs=[object_form, array_form]))
    first, second = (i.context for i in ctx.inputs)
    assert first.type_hint == second.type_hint == "s3"
    assert list(second.data) == ["z", "a"]
    assert list(first.models) == list(second.models) == ["m"]

    def context_error(context):
        return execution_error(execution_doc(inputs=[dict(object_form, context=context)]))

    assert context_error({"type_hint": "s", "data": {}}).startswith("missing field `models`")
    assert context_error({"type_hint": "s", "type_hint": "t"}).startswith("missing field")
    assert context_error(["s", {}]).startswith("invalid length 2, expected struct ContextData with 3 elements")
    assert context_error(["s", {}, [], 1]).startswith("trailing characters")
    assert context_error(5).startswith("invalid type: integer `5`, expected struct ContextData")
    assert context_error({"type_hint": 1}).startswith("invalid type: integer `1`, expected a string")
    assert context_error(dict(context_data(), models={})).startswith("invalid type: map, expected a sequence")
    enc = context_data()
    enc["models"] = [{"model": m, "encryption": 5}]
    assert context_error(enc).startswith("invalid type: integer `5`, expected a string")
    enc["models"] = [[m]]
    assert context_error(enc).startswith("invalid length 1, expected struct ModelContext with 2 elements")
    enc["models"] = [{}]
    assert context_error(enc).startswith("missing field `model`")
    enc["models"] = [{"model": {"fields": []}}]
    assert context_error(enc).startswith("missing field `name`")


def _field(name, data_type, description=None, metadata=None):
    return {"name": name, "data_type": data_type, "description": description, "metadata": metadata, "constraints": None}


F, G = _field("k", "utf8"), _field("v", "int64", "d", {"a": "b"})


@pytest.mark.parametrize(
    "data_type",
    [
        "large_utf8",
        {"binary": {"length": 4}},
        {"list": {"value-type": F}},
        {"large_list_view": {"value-type": G}},
        {"map": {"key-type": F, "value-type": G}},
        {"dictionary": {"key-type": "int8", "value-type": {"struct": {"fields": [F]}}}},
        {"decimal128": {"precision": 10, "scale": 2}},
        {"vector_embeddings": {"dimensions": 3}},
    ],
)
def test_models_read_from_json_hand_out_the_same_keys_in_python(read_execution, data_type):
    # Where the two forms share a spelling, a field read from context JSON comes back in the
    # Python form exactly as the JSON gave it.
    field = _field("c", data_type, "text", {"x": "y"})
    model = {"name": "m", "description": None, "fields": [field], "sampling": None}
    ctx = read_execution(execution_doc(inputs=[read_input(models=[model])]))
    assert ctx.inputs[0].context.models["m"].fields == [field]


def test_duplicate_keys_in_text(execution_error):
    text = '{"data_product": "d", "inputs": [{"name": "i", "context": {"type_hint": "a", "type_hint": "b"}}]}'
    assert execution_error(text) == "duplicate field `type_hint` at line 1 column 88"


def test_json_data_and_attributes_keys(bindings, read_execution):
    odd = read_input()
    odd["context"] = dict(context_data(data=[1, 2]), attributes={"hidden": 1})
    ctx = read_execution(execution_doc(inputs=[odd], output_ports=[output_port()]))
    context = ctx.inputs[0].context
    assert context.attributes == {}
    with pytest.raises(TypeError, match=r"^'list' object cannot be converted to 'PyDict'$"):
        context.data
    nulls = read_input()
    nulls["context"]["models"] = [{"model": wire_model("m")}, {"model": wire_model("n"), "encryption": None},
                                  {"model": wire_model("o"), "encryption": "aes"}]
    assert list(read_execution(execution_doc(inputs=[nulls])).inputs[0].context.models) == ["m", "n", "o"]


def test_driver_functions_refuse_other_objects_as_context(bindings):
    # The verification context takes its service the way the driver functions take `context`.
    with pytest.raises(TypeError, match=r"^argument 'service': 'dict' object cannot be converted to 'ContextData'$"):
        bindings.VerificationContext({}, [])
