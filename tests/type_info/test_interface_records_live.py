"""The records of the newest schema version, DriverScheme and the semantic registry against the
live classes: names, docs, text signatures, properties and their writability."""

import pytest

import kvt.core.semantics as semantics
import kvt.core.yaml_schemas as yaml_schemas
from interface_records import Surface, load_catalogue, signature_text

# The one module constant, which no record describes.
CONSTANTS = {"APPROVAL_OPT_OUT_SERVICE_CODE"}
# Described for the property types that name it, registered in no module.
UNREGISTERED_CLASSES = {"Limit"}


CATALOGUE = load_catalogue()
SURFACES = {
    "yaml_schemas": (yaml_schemas, Surface(CATALOGUE, semantics=False)),
    "semantics": (semantics, Surface(CATALOGUE, semantics=True)),
}


@pytest.fixture(params=sorted(SURFACES))
def live(request):
    return SURFACES[request.param]


def described_classes(with_members=False):
    return [
        pytest.param(module_name, name, id=f"{module_name}.{name}")
        for module_name, (_, surface) in SURFACES.items()
        for name, record in surface.classes.items()
        if name not in UNREGISTERED_CLASSES and (record["getters"] or not with_members)
    ]


def test_names_match_the_modules(live):
    module, surface = live
    live_names = set(module.__all__) - CONSTANTS
    described = surface.names() - UNREGISTERED_CLASSES
    assert described <= live_names, f"described but not registered: {sorted(described - live_names)}"
    assert live_names <= described, f"registered but not described: {sorted(live_names - described)}"


def test_class_and_enumeration_docs(live):
    module, surface = live
    for name, record in [*surface.classes.items(), *surface.enums.items()]:
        if name in UNREGISTERED_CLASSES:
            continue
        assert (getattr(module, name).__doc__ or "") == record["doc"], name


def test_enumeration_members_in_order(live):
    module, surface = live
    for name, record in surface.enums.items():
        cls = getattr(module, name)
        members = [n for n, v in vars(cls).items() if isinstance(v, cls)]
        assert members == [v["name"] for v in record["variants"]], name


def test_complex_enumeration_variants(live):
    module, surface = live
    for name, record in surface.unions.items():
        base = getattr(module, name)
        for v in record["variants"]:
            variant = getattr(base, v["name"])
            assert issubclass(variant, base)
            fields = tuple(f["name"] for f in v["fields"])
            assert variant.__match_args__ == fields, f"{name}.{v['name']}"
            assert variant.__text_signature__ == signature_text(v["arguments"]), f"{name}.{v['name']}"


@pytest.mark.parametrize("module_name, name", described_classes())
def test_constructor_signature(module_name, name):
    """Argument names and order of every constructor; the defaults where the signature is declared.
    A list default, "[]" in the records, shows as "..." in the live text signature."""
    module, surface = SURFACES[module_name]
    group = surface.group(name)
    ctor = next((m for m in group["methods"] if m["kind"] == 3), None) if group else None
    cls = getattr(module, name)
    if ctor is None:
        assert cls.__text_signature__ is None
        return
    assert cls.__text_signature__ == signature_text(ctor["arguments"]).replace("=[]", "=...")


def test_methods_and_functions(live):
    module, surface = live
    for name in [*surface.classes, *surface.unions]:
        group = surface.group(name)
        if group is None:
            continue
        cls = getattr(module, name)
        for m in group["methods"]:
            if m["kind"] == 3:
                continue
            raw = vars(cls)[m["name"]]
            assert isinstance(raw, staticmethod) == (m["kind"] == 1), f"{name}.{m['name']}"
            if m["name"].startswith("__"):
                continue  # slot wrappers carry no text signature
            expected = signature_text(m["arguments"], None if m["kind"] == 1 else "$self")
            assert getattr(cls, m["name"]).__text_signature__ == expected, f"{name}.{m['name']}"
            assert (getattr(cls, m["name"]).__doc__ or "") == m["doc"], f"{name}.{m['name']}"
    for name, f in surface.functions.items():
        fn = getattr(module, name)
        assert fn.__text_signature__ == signature_text(f["arguments"]), name
        assert (fn.__doc__ or "") == f["doc"], name


# Instances made from the records alone: every constructor argument gets a value of its declared
# type, so that building them also checks the argument types against the live constructors.
TEXTS = {"url": "model_a", "version": "1.0.0", "name": "a_name", "driver": "kvt:kubernetes/compute:1.0.0"}


def value_for(module, surface, type_text, name):
    if type_text.startswith("typing.Optional["):
        return None
    if type_text.startswith(("typing.Sequence[", "builtins.list[")):
        return []
    if type_text.startswith(("typing.Mapping[", "builtins.dict[")) or type_text == "dict":
        return {}
    if type_text == "builtins.str":
        return TEXTS.get(name, "text")
    if type_text == "builtins.int":
        return 1
    if type_text == "builtins.bool":
        return True
    if type_text == "typing.Any":
        return None
    return instance_of(module, surface, type_text)


def instance_of(module, surface, name):
    cls = getattr(module, name)
    if name in surface.enums:
        return getattr(cls, surface.enums[name]["variants"][0]["name"])
    if name in surface.unions:
        variant = surface.unions[name]["variants"][0]
        args = {a["name"]: value_for(module, surface, a["type"]["text"], a["name"]) for a in variant["arguments"]}
        return getattr(cls, variant["name"])(**args)
    ctor = next(m for m in surface.group(name)["methods"] if m["kind"] == 3)
    args = {a["name"]: value_for(module, surface, a["type"]["text"], a["name"]) for a in ctor["arguments"]}
    return cls(**args)


def semantic_objects():
    # The registry's classes have no constructor: their objects come from reading JSON.
    nested = (
        '{"models": [{"name": "orders", "primary_key": "id", "description": "", "data_product": "dp",'
        ' "table": "t", "fields": [{"column": "id", "roles": [{"kind": "dimension", "name": "id"}]},'
        ' {"column": "n", "roles": [{"kind": "metric", "name": "total", "agg": "sum"}]}]}],'
        ' "joins": [{"left": "orders", "right": "orders", "on": [["id", "id"]], "cardinality": "one_to_one"}]}'
    )
    registry = semantics.SemanticRegistry.from_json(nested)
    flat = semantics.nested_to_flat(nested)
    model = registry.models[0]
    return {
        "SemanticRegistry": registry,
        "SemanticModel": model,
        "FieldDef": model.fields[0],
        "Role": model.fields[0].roles[0],
        "Join": registry.joins[0],
        "FlatRegistry": flat,
        "FlatModel": flat.models[0],
        "FlatDimension": flat.dimensions[0],
        "FlatMetric": flat.metrics[0],
    }


@pytest.mark.parametrize("module_name, name", described_classes(with_members=True))
def test_properties_and_writability(module_name, name):
    module, surface = SURFACES[module_name]
    record = surface.classes[name]
    obj = semantic_objects()[name] if module is semantics else instance_of(module, surface, name)
    for m in record["getters"]:
        value = getattr(obj, m["name"])
        if record["setters_are_getters"]:
            setattr(obj, m["name"], value)
        else:
            with pytest.raises(AttributeError, match="not writable"):
                setattr(obj, m["name"], value)


def test_method_block_getters_are_read_only_properties(live):
    module, surface = live
    for name in surface.classes:
        group = surface.group(name)
        for g in group["getters"] if group else []:
            descriptor = vars(getattr(module, name)).get(g["name"])
            assert type(descriptor).__name__ == "getset_descriptor", f"{name}.{g['name']}"


# Classes whose records list the members in the order the file writes them, while the live class
# keeps its own attribute order.
FILE_ORDER = {"AggregateInput": ["data_product", "expects", "output", "version"]}


def test_member_order(live):
    module, surface = live
    for name, record in surface.classes.items():
        if name in UNREGISTERED_CLASSES or not record["getters"]:
            continue
        described = [m["name"] for m in record["getters"]]
        attributes = [n for n, v in vars(getattr(module, name)).items()
                      if type(v).__name__ == "getset_descriptor" and n in described]
        if name in FILE_ORDER:
            assert described == FILE_ORDER[name], name
            assert attributes != described, f"{name}: the live attribute order changed"
        else:
            assert described == attributes, name
