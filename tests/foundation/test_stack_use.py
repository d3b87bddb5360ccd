"""The deepest input each reader and converter accepts or refuses runs in a thread with a 256 KiB
stack: the cases run in a child interpreter (running out of stack ends the process), each in its
own such thread, and report how they ended."""
import json

import pytest

from bench_hooks import child_code
from child_process import run_python

CHILD = r'''
import json, sys, threading
import kvt.core._bindings as b
import kvt.core.semantics as sem
import kvt.core.yaml_schemas as ys

def loop_list():
    l = []
    l.append(l)
    return l

def loop_dict():
    d = {}
    d["a"] = d
    return d

def models_yaml(data_type):
    return "api-version: v1\nmodels:\n  - name: x\n    attributes:\n      id: {data-type: " + data_type + "}\n"

def yaml_lists(depth):
    s = "int"
    for _ in range(depth):
        s = "{list: {value-type: {data-type: " + s + "}}}"
    return models_yaml(s)

def yaml_dictionaries(depth):
    s = "int"
    for _ in range(depth):
        s = "{dictionary: {key-type: " + s + ", value-type: int}}"
    return models_yaml(s)

def yaml_relationship(depth):
    entry = "{relationship-type: GlossaryTerm, name: g, term-id: t, x: " + "[" * depth + "]" * depth + "}"
    return "api-version: v1\nmodels:\n  - name: x\n    attributes: {}\n    relates-to:\n      - " + entry + "\n"

def model_of(attribute):
    return {"name": "x", "attributes": {"id": attribute}}

def field_loop():
    field = {"data-type": None}
    field["data-type"] = {"list": {"value-type": field}}
    return field

def dictionary_loop():
    data_type = {}
    data_type["dictionary"] = {"key-type": "int8", "value-type": data_type}
    return data_type

def relationship_loop():
    entry = {"relationship-type": "Reference"}
    entry["model"] = entry
    return {"name": "o", "attributes": {}, "relates-to": [entry]}

class WireType:
    def __init__(self, form):
        self.form = form
    def to_dict(self):
        return self.form

class WireField:
    def __init__(self, form):
        self._name, self.data_type, self._description, self._metadata = "f", WireType(form), None, None

def wire_dictionaries(depth):
    form = "int8"
    for _ in range(depth):
        form = {"dictionary": {"key-type": "int8", "value-type": form}}
    return form

def deepest(step, start, refusal):
    value = start
    try:
        while True:
            value = step(value)
    except refusal:
        return value

def schema_dictionary():
    prim = ys.DataType.PrimitiveType(ys.PrimitiveType.Int64)
    return deepest(lambda d: ys.DataType.ComplexType(ys.ComplexType.Dictionary(d, prim)), prim, ValueError)

def schema_field_list():
    field = lambda t: ys.Field(t, None, None, None, None, None, None)
    prim = ys.DataType.PrimitiveType(ys.PrimitiveType.Int64)
    return deepest(lambda f: field(ys.DataType.ComplexType(ys.ComplexType.List(f))), field(prim), ValueError)

def models_of(data_type):
    attribute = ys.Attribute(data_type, None, None, None, None, None)
    return ys.Models("v1", [ys.Model({"a": attribute}, ys.DataModelReference("o"), None, None, None, None)])

def use_schema_value(models):
    text, as_dict = models.to_yaml(), models.to_dict()
    return models == models, repr(models), text, as_dict

def wire_deepest():
    dt = b.DataType
    return deepest(lambda v: dt.dictionary(dt.int8(), v), dt.int8(), RecursionError)

def role_doc(member):
    return '{"models":[{"name":"m","fields":[{"column":"c","roles":[{"kind":"dimension","x":' + member + "}]}]}]}"

CASES = {
    "models yaml, deepest list types": lambda: schema_files.read_models_yaml(yaml_lists(41)).to_yaml(),
    "models yaml, list types refused": lambda: schema_files.read_models_yaml(yaml_lists(42)),
    "models yaml, list types refused, tracked": lambda: schema_files.read_models_yaml(yaml_lists(42), True),
    "models yaml, deepest dictionary types": lambda: schema_files.read_models_yaml(yaml_dictionaries(61)).to_dict(),
    "models yaml, dictionary types refused": lambda: schema_files.read_models_yaml(yaml_dictionaries(62), True),
    "models yaml, deepest relationship content": lambda: schema_files.read_models_yaml(yaml_relationship(122)),
    "models yaml, relationship content refused": lambda: schema_files.read_models_yaml(yaml_relationship(124), True),
    "models yaml, unclosed flow bomb": lambda: schema_files.read_models_yaml("[" * 200000),
    "Model.from_dict, field loop": lambda: ys.Model.from_dict(model_of(field_loop())),
    "Model.from_dict, dictionary loop": lambda: ys.Model.from_dict(model_of({"data-type": dictionary_loop()})),
    "Model.from_dict, relationship loop": lambda: ys.Model.from_dict(relationship_loop()),
    "Model.from_dict, glossary loop": lambda: ys.Model.from_dict(
        {"name": "o", "attributes": {}, "relates-to": [["GlossaryTerm", loop_list(), "T"]]}),
    "OpaqueConfig, list loop": lambda: ys.OpaqueConfig([("a", loop_list())]),
    "OpaqueConfig, dict loop": lambda: ys.OpaqueConfig([("a", loop_dict())]),
    "DataModel metadata loop": lambda: ys.DataModel(ys.DataModelReference("orders"), None, None, {"a": loop_list()}),
    "schema classes, deepest dictionary type": lambda: use_schema_value(models_of(schema_dictionary())),
    "schema classes, deepest field list": lambda: use_schema_value(models_of(schema_field_list().data_type)),
    "wire data type, deepest": lambda: (lambda v: (v.to_dict(), v == v, repr(v)))(wire_deepest()),
    "CoreModel, deepest wire dictionaries": lambda: b.CoreModel("m", [WireField(wire_dictionaries(126))]).fields,
    "CoreModel, wire dictionaries refused": lambda: b.CoreModel("m", [WireField(wire_dictionaries(10000))]),
    "semantic registry, deep skipped value": lambda: sem.nested_to_flat_json(
        '{"x": ' + "[" * 100000 + "]" * 100000 + "}"),
    "semantic registry, deep kept value refused": lambda: sem.nested_to_flat_json(role_doc("[" * 200 + "]" * 200)),
}

def outcome(case):
    try:
        case()
        return "ok"
    except BaseException as e:
        return type(e).__name__

threading.stack_size(256 * 1024)
results = {}
for name, case in CASES.items():
    print("running", name, flush=True)
    thread = threading.Thread(target=lambda: results.__setitem__(name, outcome(case)))
    thread.start()
    thread.join()
print(json.dumps(results))
'''

EXPECTED = {
    "models yaml, deepest list types": "ok",
    "models yaml, list types refused": "ValueError",
    "models yaml, list types refused, tracked": "ValueError",
    "models yaml, deepest dictionary types": "ok",
    "models yaml, dictionary types refused": "ValueError",
    "models yaml, deepest relationship content": "ok",
    "models yaml, relationship content refused": "ValueError",
    "models yaml, unclosed flow bomb": "ValueError",
    "Model.from_dict, field loop": "Exception",
    "Model.from_dict, dictionary loop": "Exception",
    "Model.from_dict, relationship loop": "Exception",
    "Model.from_dict, glossary loop": "Exception",
    "OpaqueConfig, list loop": "RecursionError",
    "OpaqueConfig, dict loop": "RecursionError",
    "DataModel metadata loop": "Exception",
    "schema classes, deepest dictionary type": "ok",
    "schema classes, deepest field list": "ok",
    "wire data type, deepest": "ok",
    "CoreModel, deepest wire dictionaries": "ok",
    "CoreModel, wire dictionaries refused": "RecursionError",
    "semantic registry, deep skipped value": "ok",
    "semantic registry, deep kept value refused": "ValueError",
}


def test_deepest_inputs_fit_a_256_kib_thread_stack():
    result = run_python(child_code("_schema_files_bench", "schema_files") + CHILD)
    lines = result.stdout.decode().splitlines()
    assert result.returncode == 0, f"ended while {lines[-1]!r}: {result.stderr.decode()[-2000:]}"
    assert json.loads(lines[-1]) == EXPECTED
