"""ProvisionContext: the context of a provisioning run."""
import json

import pytest

from context_docs import output_port


def provision_error(bindings, doc):
    with pytest.raises(Exception) as info:
        bindings.ProvisionContext.from_json(doc if isinstance(doc, str) else json.dumps(doc))
    assert type(info.value) is Exception
    return str(info.value)


def test_class_facts(bindings):
    cls = bindings.ProvisionContext
    assert cls.__module__ == "builtins"
    assert cls.__text_signature__ == "(data_product_name, outputs, compute_driver)"
    assert cls.prior_provision_state.__text_signature__ == "($self)"
    assert cls.prior_provision_state.__doc__ == (
        "Prior provision-state bag committed by the last successful `@on_provision`\n"
        "run, as a Python dict. Empty dict on first run or after a manifest bump."
    )


def test_reading(bindings):
    ctx = bindings.ProvisionContext.from_json(json.dumps({"data_product": "d//e", "output_ports": [output_port()]}))
    assert ctx.compute_driver is None and ctx.prior_provision_state() == {}
    assert [p.name for p in ctx.output_ports] == ["out"]
    assert ctx.output_ports[0] is not ctx.output_ports[0]
    text = ('{"data_product": "d", "output_ports": [], "compute_driver": null, "connection_settings": null, '
            '"prior_provision_state": {"z": 1, "B": 2, "a": [3], "z": 4}}')
    state = bindings.ProvisionContext.from_json(text).prior_provision_state()
    assert list(state.items()) == [("B", 2), ("a", [3]), ("z", 4)]
    four = bindings.ProvisionContext.from_json(json.dumps(["d", None, [], ["c", "1", {}]]))
    assert four.compute_driver.name == "c" and four.prior_provision_state() == {}


@pytest.mark.parametrize(
    "doc, message",
    [
        ({"data_product": "a//b//c", "output_ports": []},
         "Invalid full name, should contain at most one `//` separator instance at line 1 column "),
        (["a//b//c", None, [], None], "Invalid full name, should contain at most one `//` separator instance at line 1 column "),
        ({}, "missing field `data_product` at line 1 column 2"),
        ({"data_product": "d"}, "missing field `output_ports`"),
        (["d", None, []], "invalid length 3, expected struct ProvisionContext with 5 elements"),
        (["d", None, [], None, {}, 1], "trailing characters"),
        ({"data_product": "d", "output_ports": [], "prior_provision_state": None}, "invalid type: null, expected a map"),
        (True, "invalid type: boolean `true`, expected struct ProvisionContext"),
    ],
)
def test_reading_errors(bindings, doc, message):
    assert provision_error(bindings, doc).startswith(message)


def test_duplicate_key(bindings):
    text = '{"data_product": "d", "compute_driver": null, "compute_driver": null}'
    assert provision_error(bindings, text) == "duplicate field `compute_driver` at line 1 column 62"


def test_constructor(bindings):
    write = bindings.WriteContext("out", "s3", {"k": 1})
    ctx = bindings.ProvisionContext("d//prod", [write], None)
    assert [p.context.data for p in ctx.output_ports] == [{"k": 1}]
    assert ctx.prior_provision_state() == {} and ctx.compute_driver is None
    with pytest.raises(Exception) as info:
        bindings.ProvisionContext("a//b//c", [], None)
    assert type(info.value) is Exception
    assert str(info.value) == "Invalid full name, should contain at most one `//` separator instance"
    # The lists are converted before the name is checked.
    with pytest.raises(TypeError, match=r"^argument 'outputs': Can't extract `str` to `Vec`$"):
        bindings.ProvisionContext("a//b//c", "x", None)
    with pytest.raises(TypeError, match=r"^argument 'json': 'int' object cannot be converted to 'PyString'$"):
        bindings.ProvisionContext.from_json(5)
