"""Context documents for the tests, as Python values ready for json.dumps, and the fixtures that read them."""
import json

import pytest


def wire_model(name, *columns):
    return {"name": name, "fields": [{"name": c, "data_type": "int32"} for c in columns]}


def context_data(type_hint="s3", data=None, models=()):
    return {"type_hint": type_hint, "data": {} if data is None else data, "models": [{"model": m} for m in models]}


ABSENT = object()


def read_input(name="orders_in", models=(), attributes=ABSENT, upstream=None):
    out = {
        "name": name,
        "context": context_data(models=models),
        "upstream": {"type": "sourceAligned", "service": "svc"} if upstream is None else upstream,
    }
    if attributes is not ABSENT:
        out["attributes"] = attributes
    return out


def output_port(name="out", models=()):
    return {"name": name, "context": context_data(models=models), "service": "svc"}


def execution_doc(**extra):
    doc = {"data_product": "orders//prod", "inputs": [], "output_ports": []}
    doc.update(extra)
    return doc


def event(timestamp=0, value=None, **extra):
    out = {"type_hint": "kafka", "trigger_version": "1", "instance_id": "i-1", "timestamp": timestamp,
           "value": {"k": 1} if value is None else value}
    out.update(extra)
    return out


@pytest.fixture
def read_execution(bindings):
    def read(doc):
        return bindings.ExecutionContext.from_json(doc if isinstance(doc, str) else json.dumps(doc))

    return read


@pytest.fixture
def execution_error(bindings):
    """The message of the Exception (the built-in class itself) that from_json raises."""

    def read(doc):
        with pytest.raises(Exception) as info:
            bindings.ExecutionContext.from_json(doc if isinstance(doc, str) else json.dumps(doc))
        assert type(info.value) is Exception
        return str(info.value)

    return read
