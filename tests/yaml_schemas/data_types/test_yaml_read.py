"""Data types read from YAML: every form, every refusal with its exact message, key path and
position, in the plain and the key-path setting (through the models-file reader)."""

import pytest
from bench_hooks import schema_files

PRIMITIVE_NAMES = (
    "`string`, `utf8`, `bool`, `date`, `number`, `int`, `float`, `double`, `vector`, `uint8`, `uint16`, "
    "`uint32`, `uint64`, `int8`, `int16`, `int32`, `int64`, `float16`, `float32`, `float64`, `date32`, "
    "`date64`, `binary`, `large_binary`, `large_string`, `large_utf8`, `binary_view`, `string_view`"
)
COMPLEX_KEYS = (
    "`binary`, `timestamp`, `duration`, `time32`, `time64`, `list`, `large_list`, `list_view`, "
    "`large_list_view`, `struct`, `decimal128`, `map`, `dictionary`, `vector_embeddings`"
)
UNITS = "`ms`, `us`, `ns`, `s`"
EXPECTED = "expected a primitive type or complex type"

PREFIX = "api-version: v1\nmodels:\n- name: m\n  attributes:\n    a:\n      data-type: "
LINE, COLUMN = 6, len("      data-type: ") + 1
PATH = "models[0].attributes.a.data-type"


def document(snippet):
    return PREFIX + snippet + "\n"


def read(ys, snippet, tracked=False):
    models = schema_files().read_models_yaml(document(snippet), tracked)
    return models.to_dict()["models"][0]["attributes"]["a"]["data-type"]


def at(snippet, marker, path, text, occurrence=0):
    """The plain reader's message for a failure placed where `marker` starts in the snippet."""
    index = -1
    for _ in range(occurrence + 1):
        index = snippet.index(marker, index + 1)
    return f"{path}: {text} at line {LINE} column {COLUMN + index}"


F = "{data-type: int64}"
FD = {"data-type": "int64"}

ACCEPTED = [
    ("int", "int"),
    ("'int'", "int"),
    ('"int"', "int"),
    ("!!str int", "int"),
    ("binary", "binary"),
    ("vector", "vector"),
    ("large_utf8", "large_utf8"),
    ("{binary: {length: 16}}", {"binary": {"length": 16}}),
    ("{binary: {length: 0x10}}", {"binary": {"length": 16}}),
    ("{binary: {length: +16}}", {"binary": {"length": 16}}),
    ("{binary: {length: 0o20}}", {"binary": {"length": 16}}),
    ("{binary: {length: 0b10000}}", {"binary": {"length": 16}}),
    ("{binary: {length: !!str 16}}", {"binary": {"length": 16}}),
    ("{binary: {length: 0}}", {"binary": {"length": 0}}),
    ("{binary: {length: 18446744073709551615}}", {"binary": {"length": 18446744073709551615}}),
    ("{binary: {length: 16, note: x, note: [1, {a: b}]}}", {"binary": {"length": 16}}),
    ("{'binary': {\"length\": 16}}", {"binary": {"length": 16}}),
    ("{decimal128: {precision: 38, scale: 9}}", {"decimal128": {"precision": 38, "scale": 9}}),
    ("{decimal128: {scale: 9, precision: 38}}", {"decimal128": {"precision": 38, "scale": 9}}),
    ("{decimal128: {precision: 5, scale: 10}}", {"decimal128": {"precision": 5, "scale": 10}}),
    ("{decimal128: {precision: 255, scale: 255}}", {"decimal128": {"precision": 255, "scale": 255}}),
    ("{vector_embeddings: {dimensions: 1536}}", {"vector_embeddings": {"dimensions": 1536}}),
    ("{time32: {unit: ms}}", {"time32": {"unit": "ms"}}),
    ("{time64: {unit: ns, timezone: UTC}}", {"time64": {"unit": "ns"}}),
    ("{duration: {unit: s}}", {"duration": {"unit": "s"}}),
    ("{duration: {unit: 'us'}}", {"duration": {"unit": "us"}}),
    ("{duration: {unit: !us }}", {"duration": {"unit": "us"}}),
    ("{duration: {unit: !!str ms}}", {"duration": {"unit": "ms"}}),
    ("{timestamp: {unit: us}}", {"timestamp": {"unit": "us", "timezone": None}}),
    ("{timestamp: {timezone: null, unit: us}}", {"timestamp": {"unit": "us", "timezone": None}}),
    ("{timestamp: {timezone: ~, unit: us}}", {"timestamp": {"unit": "us", "timezone": None}}),
    ("{timestamp: {timezone: UTC, unit: ms}}", {"timestamp": {"unit": "ms", "timezone": "UTC"}}),
    ("{timestamp: {unit: ms, timezone: Europe/Paris}}", {"timestamp": {"unit": "ms", "timezone": "Europe/Paris"}}),
    ("{timestamp: {timezone: '', unit: ms}}", {"timestamp": {"unit": "ms", "timezone": ""}}),
    ("{timestamp: {timezone: 'null', unit: ms}}", {"timestamp": {"unit": "ms", "timezone": "null"}}),
    ("{timestamp: {timezone: 5, unit: ms}}", {"timestamp": {"unit": "ms", "timezone": "5"}}),
    ("{timestamp: {timezone: true, unit: ms}}", {"timestamp": {"unit": "ms", "timezone": "true"}}),
    (f"{{list: {{value-type: {F}}}}}", {"list": {"value-type": FD}}),
    (f"{{list: {{length: 3, value-type: {F}, note: x}}}}", {"list": {"value-type": FD}}),
    (f"{{list: {{'value-type': {F}}}}}", {"list": {"value-type": FD}}),
    (f"{{large_list: {{value-type: {F}}}}}", {"large_list": {"value-type": FD}}),
    (f"{{list_view: {{value-type: {F}}}}}", {"list_view": {"value-type": FD}}),
    ("{large_list_view: {value-type: {name: item, data-type: string}}}",
     {"large_list_view": {"value-type": {"data-type": "string", "name": "item"}}}),
    ("{list: {value-type: {data-type: {large_list: {value-type: {data-type: int32}}}}}}",
     {"list": {"value-type": {"data-type": {"large_list": {"value-type": {"data-type": "int32"}}}}}}),
    ("{struct: {fields: []}}", {"struct": {"fields": []}}),
    ("{struct: {fields: }}", {"struct": {"fields": []}}),
    ("{struct: {fields: [{name: a, data-type: int}, {name: a, data-type: utf8}]}}",
     {"struct": {"fields": [{"data-type": "int", "name": "a"}, {"data-type": "utf8", "name": "a"}]}}),
    ("{map: {key-type: {data-type: string}, value-type: {data-type: string}}}",
     {"map": {"key-type": {"data-type": "string"}, "value-type": {"data-type": "string"}}}),
    ("{map: {value-type: {data-type: string}, key-type: {data-type: utf8}}}",
     {"map": {"key-type": {"data-type": "utf8"}, "value-type": {"data-type": "string"}}}),
    (f"{{dictionary: {{key-type: string, value-type: {{list: {{value-type: {F}}}}}}}}}",
     {"dictionary": {"key-type": "string", "value-type": {"list": {"value-type": FD}}}}),
    ("{dictionary: {key-type: {dictionary: {key-type: int, value-type: utf8}}, value-type: date}}",
     {"dictionary": {"key-type": {"dictionary": {"key-type": "int", "value-type": "utf8"}}, "value-type": "date"}}),
]


@pytest.mark.parametrize("snippet, expected", ACCEPTED)
@pytest.mark.parametrize("tracked", [False, True])
def test_accepted(yaml_schemas, snippet, expected, tracked):
    assert read(yaml_schemas, snippet, tracked) == expected


def test_block_forms(yaml_schemas):
    ys = yaml_schemas
    text = (
        "api-version: v1\nmodels:\n- name: m\n  attributes:\n    a:\n      data-type:\n"
        "        struct:\n          fields:\n          - name: tz\n            data-type:\n"
        "              timestamp:\n                unit: !ms\n          - data-type: &anchored\n"
        "              decimal128: {precision: 10, scale: 2}\n    b:\n      data-type: *anchored\n"
    )
    attributes = schema_files().read_models_yaml(text).to_dict()["models"][0]["attributes"]
    assert attributes["a"]["data-type"] == {
        "struct": {"fields": [
            {"data-type": {"timestamp": {"unit": "ms", "timezone": None}}, "name": "tz"},
            {"data-type": {"decimal128": {"precision": 10, "scale": 2}}},
        ]}
    }
    assert attributes["b"]["data-type"] == {"decimal128": {"precision": 10, "scale": 2}}


def test_aliases_as_body_and_value(yaml_schemas):
    ys = yaml_schemas
    text = (
        "api-version: v1\nmodels:\n- name: m\n  attributes:\n"
        "    a: {data-type: {binary: &body {length: 16}}, description: &unit ms}\n"
        "    b: {data-type: {binary: *body}}\n    c: {data-type: {time32: {unit: *unit}}}\n"
    )
    attributes = schema_files().read_models_yaml(text).to_dict()["models"][0]["attributes"]
    assert attributes["b"]["data-type"] == {"binary": {"length": 16}}
    assert attributes["c"]["data-type"] == {"time32": {"unit": "ms"}}


def refused():
    """(snippet, expected plain message) for every refusal."""
    p = PATH

    def case(snippet, marker, path, text, occurrence=0):
        return snippet, at(snippet, marker, path, text, occurrence)

    return [
        case("Int", "Int", p, f"unknown variant `Int`, expected one of {PRIMITIVE_NAMES}"),
        case("INT", "INT", p, f"unknown variant `INT`, expected one of {PRIMITIVE_NAMES}"),
        case("' int'", "'", p, f"unknown variant ` int`, expected one of {PRIMITIVE_NAMES}"),
        case("integer", "integer", p, f"unknown variant `integer`, expected one of {PRIMITIVE_NAMES}"),
        case("boolean", "boolean", p, f"unknown variant `boolean`, expected one of {PRIMITIVE_NAMES}"),
        case("'5'", "'", p, f"unknown variant `5`, expected one of {PRIMITIVE_NAMES}"),
        case("''", "'", p, f"unknown variant ``, expected one of {PRIMITIVE_NAMES}"),
        case("5", "5", p, f"invalid type: integer `5`, {EXPECTED}"),
        case("1.5", "1", p, f"invalid type: floating point `1.5`, {EXPECTED}"),
        case("true", "t", p, f"invalid type: boolean `true`, {EXPECTED}"),
        case("~", "~", p, f"invalid type: unit value, {EXPECTED}"),
        case("null", "n", p, f"invalid type: unit value, {EXPECTED}"),
        case("Null", "N", p, f"invalid type: unit value, {EXPECTED}"),
        case("[int32]", "[", p, f"invalid type: sequence, {EXPECTED}"),
        case("!list {value-type: {data-type: int32}}", "!", p, f"invalid type: enum, {EXPECTED}"),
        case("!!int x", "!", p, "invalid value: string \"x\", expected an integer"),
        case("{}", "{", p, "invalid type: map, expected enum"),
        case("{string: {}}", "string", p, f"unknown variant `string`, expected one of {COMPLEX_KEYS}"),
        case("{5: {}}", "5", p, f"unknown variant `5`, expected one of {COMPLEX_KEYS}"),
        case("{[a]: {}}", "[", p, "invalid type: sequence, expected variant identifier"),
        case("{{a: b}: {}}", "{a", p, "invalid type: map, expected variant identifier"),
        case(f"{{list: {{value-type: {F}}}, foo: 1}}", "{", p, "invalid length 2, expected map containing 1 entry"),
        case(f"{{list: {{value-type: {F}}}, foo: 1, bar: [x]}}", "{", p,
             "invalid length 3, expected map containing 1 entry"),
        case(f"{{foo: 1, list: {{value-type: {F}}}}}", "foo", p, f"unknown variant `foo`, expected one of {COMPLEX_KEYS}"),
        # Bodies.
        case("{timestamp: ms}", "ms", p + ".timestamp",
             "invalid type: string \"ms\", expected struct variant ComplexType::Timestamp"),
        case("{list: ~}", "~", p + ".list", "invalid type: unit value, expected struct variant ComplexType::List"),
        case("{list: [1]}", "[", p + ".list", "invalid type: sequence, expected struct variant ComplexType::List"),
        case("{list: int64}", "int64", p + ".list",
             "invalid type: string \"int64\", expected struct variant ComplexType::List"),
        case("{list: ''}", "''", p + ".list", "invalid type: string \"\", expected struct variant ComplexType::List"),
        case("{list: {}}", "{}", p + ".list", "missing field `value-type`"),
        case(f"{{list: {{value_type: {F}}}}}", "{value_type", p + ".list", "missing field `value-type`"),
        case(f"{{list: {{value-type: {F}, value-type: {F}}}}}", "{value-type", p + ".list",
             "duplicate field `value-type`"),
        case("{list: {value-type: }}", "}", p + ".list.value-type", "missing field `data-type`", occurrence=0),
        case("{list: {value-type: int64}}", "int64", p + ".list.value-type",
             "invalid type: string \"int64\", expected struct Field"),
        case("{list: {[a]: 1}}", "[", p + ".list", "invalid type: sequence, expected field identifier"),
        case("{large_list_view: ~}", "~", p + ".large_list_view",
             "invalid type: unit value, expected struct variant ComplexType::LargeListView"),
        case("{struct: ~}", "~", p + ".struct", "invalid type: unit value, expected struct variant ComplexType::Struct"),
        case("{struct: {}}", "{}", p + ".struct", "missing field `fields`"),
        case("{struct: {fields: {a: b}}}", "{a", p + ".struct.fields", "invalid type: map, expected a sequence"),
        case("{struct: {fields: 5}}", "5", p + ".struct.fields", "invalid type: integer `5`, expected a sequence"),
        case("{struct: {fields: [{name: a}]}}", "{name", p + ".struct.fields[0]", "missing field `data-type`"),
        case("{map: null}", "null", p + ".map", "invalid type: unit value, expected struct variant ComplexType::Map"),
        case("{map: {key_type: {data-type: int}, value_type: {data-type: int}}}", "{key_type", p + ".map",
             "missing field `key-type`"),
        case("{map: {key-type: {data-type: int}}}", "{key-type", p + ".map", "missing field `value-type`"),
        case("{map: {key-type: {data-type: int}, key-type: {data-type: int}}}", "{key-type", p + ".map",
             "duplicate field `key-type`"),
        case("{map: {key-type: [int], value-type: {data-type: int}}}", "[", p + ".map.key-type",
             "invalid type: sequence, expected struct Field"),
        case("{dictionary: {key-type: int}}", "{key-type", p + ".dictionary", "missing field `value-type`"),
        case("{dictionary: {value-type: int}}", "{value-type", p + ".dictionary", "missing field `key-type`"),
        case("{dictionary: {key-type: Int, value-type: int}}", "Int", p + ".dictionary.key-type",
             f"unknown variant `Int`, expected one of {PRIMITIVE_NAMES}"),
        case("{time32: {Unit: ms}}", "{Unit", p + ".time32", "missing field `unit`"),
        case("{duration: ~}", "~", p + ".duration", "invalid type: unit value, expected struct variant ComplexType::Duration"),
        case("{duration: ms}", "ms", p + ".duration",
             "invalid type: string \"ms\", expected struct variant ComplexType::Duration"),
        case("{duration: {unit: MS}}", "MS", p + ".duration.unit", f"unknown variant `MS`, expected one of {UNITS}"),
        case("{duration: {unit: seconds}}", "seconds", p + ".duration.unit",
             f"unknown variant `seconds`, expected one of {UNITS}"),
        case("{time32: {unit: null}}", "null", p + ".time32.unit", f"unknown variant `null`, expected one of {UNITS}"),
        case("{time32: {unit: }}", "}", p + ".time32.unit", f"unknown variant ``, expected one of {UNITS}"),
        case("{duration: {unit: ms, unit: ms}}", "{unit", p + ".duration", "duplicate field `unit`"),
        case("{timestamp: {timezone: ~, timezone: UTC, unit: ms}}", "{timezone", p + ".timestamp",
             "duplicate field `timezone`"),
        case("{timestamp: {timezone: Europe/Paris}}", "{timezone", p + ".timestamp", "missing field `unit`"),
        case("{timestamp: {timezone: [UTC], unit: ms}}", "[", p + ".timestamp.timezone",
             "invalid type: sequence, expected a string"),
        case("{timestamp: {timezone: !!null x, unit: ms}}", "!", p + ".timestamp.timezone",
             "invalid value: string \"x\", expected null"),
        case("{duration: {unit: !us x}}", "!", p + ".duration.unit", "invalid value: string \"x\", expected null"),
        case("{duration: {unit: !hours }}", "!", p + ".duration.unit", f"unknown variant `hours`, expected one of {UNITS}"),
        case("{duration: {unit: {ms: ~}}}", "{ms", p + ".duration.unit",
             "invalid type: map, expected a YAML tag starting with '!'"),
        case("{duration: {unit: [ms]}}", "[", p + ".duration.unit",
             "invalid type: sequence, expected a YAML tag starting with '!'"),
        case("{binary: 16}", "16", p + ".binary", "invalid type: integer `16`, expected struct variant ComplexType::FixedBinary"),
        case("{binary: ~}", "~", p + ".binary", "invalid type: unit value, expected struct variant ComplexType::FixedBinary"),
        case("{decimal128: [10, 2]}", "[", p + ".decimal128",
             "invalid type: sequence, expected struct variant ComplexType::Decimal128"),
        case("{binary: {}}", "{}", p + ".binary", "missing field `length`"),
        case("{binary: {Length: 16}}", "{Length", p + ".binary", "missing field `length`"),
        case("{vector_embeddings: {dimension: 1536}}", "{dimension", p + ".vector_embeddings",
             "missing field `dimensions`"),
        case("{decimal128: {precision: 10}}", "{precision", p + ".decimal128", "missing field `scale`"),
        case("{decimal128: {scale: 2}}", "{scale", p + ".decimal128", "missing field `precision`"),
        case("{decimal128: {}}", "{}", p + ".decimal128", "missing field `precision`"),
        case("{binary: {length: 16, length: 16}}", "{length", p + ".binary", "duplicate field `length`"),
        case("{binary: {length: 16, length: -1}}", "{length", p + ".binary", "duplicate field `length`"),
        case("{decimal128: {precision: 256, scale: 2}}", "256", p + ".decimal128.precision",
             "invalid value: integer `256`, expected u8"),
        case("{decimal128: {precision: 0x100, scale: 2}}", "0x100", p + ".decimal128.precision",
             "invalid value: integer `256`, expected u8"),
        case("{decimal128: {precision: 10, scale: -2}}", "-2", p + ".decimal128.scale",
             "invalid type: integer `-2`, expected u8"),
        case("{decimal128: {precision: true, scale: 2}}", "true", p + ".decimal128.precision",
             "invalid type: boolean `true`, expected u8"),
        case("{binary: {length: 18446744073709551616}}", "18", p + ".binary.length",
             "invalid type: integer `18446744073709551616` as u128, expected usize"),
        case("{binary: {length: 016}}", "016", p + ".binary.length", "invalid type: string \"016\", expected usize"),
        case("{binary: {length: '16'}}", "'16'", p + ".binary.length", "invalid type: string \"16\", expected usize"),
        case("{binary: {length: 16.5}}", "16.5", p + ".binary.length", "invalid type: floating point `16.5`, expected usize"),
        case("{binary: {length: }}", "}", p + ".binary.length", "invalid type: unit value, expected usize"),
        case("{binary: {length: 0x-1}}", "0x-1", p + ".binary.length", "invalid type: string \"0x-1\", expected usize"),
        case("{binary: {length: [16]}}", "[", p + ".binary.length", "invalid type: sequence, expected usize"),
        case("{binary: {length: {a: 1}}}", "{a", p + ".binary.length", "invalid type: map, expected usize"),
        case("{binary: {length: !!int x}}", "!", p + ".binary.length", "invalid value: string \"x\", expected an integer"),
    ]


@pytest.mark.parametrize("snippet, message", refused())
def test_refused(yaml_schemas, snippet, message):
    with pytest.raises(ValueError) as info:
        read(yaml_schemas, snippet)
    assert str(info.value) == message


@pytest.mark.parametrize("snippet, message", refused())
def test_tracked_setting_refuses_alike(yaml_schemas, snippet, message):
    # The same message, led by the tracked key path, which runs at least to the failing node.
    with pytest.raises(ValueError) as info:
        read(yaml_schemas, snippet, tracked=True)
    text = str(info.value)
    assert text.endswith(": " + message)
    assert text[: -len(message) - 2].startswith(message.split(": ", 1)[0])


@pytest.mark.parametrize(
    "snippet, tracked_path",
    [
        ("{foo: 1}", PATH + ".foo"),  # an unknown variant key ends the path
        ("{[a]: 1}", PATH + ".?"),  # a key that is not a scalar is an unknown segment
        ("{list: {[a]: 1}}", PATH + ".list.?"),
        ("{duration: {unit: !us x}}", PATH + ".duration.unit.us"),  # a tagged unit adds its tag
        ("{list: {value-type: {}}}", PATH + ".list.value-type"),
        ("{list: {}}", PATH + ".list"),
        ("{struct: {fields: [{name: a}]}}", PATH + ".struct.fields[0]"),
    ],
)
def test_tracked_paths(yaml_schemas, snippet, tracked_path):
    with pytest.raises(ValueError) as info:
        read(yaml_schemas, snippet, tracked=True)
    assert str(info.value).startswith(tracked_path + ": models[0]")


def test_empty_bodies_in_block_form(yaml_schemas):
    ys = yaml_schemas
    for key, missing in (("list", "value-type"), ("struct", "fields"), ("map", "key-type"), ("dictionary", "key-type"),
                         ("binary", "length"), ("decimal128", "precision"), ("vector_embeddings", "dimensions"),
                         ("duration", "unit"), ("timestamp", "unit")):
        text = f"api-version: v1\nmodels:\n- name: m\n  attributes:\n    a:\n      data-type:\n        {key}:\n"
        with pytest.raises(ValueError) as info:
            schema_files().read_models_yaml(text)
        assert str(info.value).startswith(f"{PATH}.{key}: missing field `{missing}` at line ")


def nested_dictionaries(depth):
    snippet = "int"
    for _ in range(depth):
        snippet = f"{{dictionary: {{key-type: {snippet}, value-type: int}}}}"
    return snippet


def nested_lists(depth):
    snippet = "int"
    for _ in range(depth):
        snippet = f"{{list: {{value-type: {{data-type: {snippet}}}}}}}"
    return snippet


@pytest.mark.parametrize("nest, levels_each", [(nested_dictionaries, 2), (nested_lists, 3)])
def test_nesting_budget(yaml_schemas, nest, levels_each):
    # The document spends 5 of the 128 levels before the data type (root, models, the model, its
    # attributes, the attribute); each dictionary spends 2 (the one-entry map and its body), each
    # list 3 (the same and the element field).
    deepest = (128 - 5) // levels_each
    read(yaml_schemas, nest(deepest))
    with pytest.raises(ValueError, match="recursion limit exceeded"):
        read(yaml_schemas, nest(deepest + 1))
    with pytest.raises(ValueError, match="recursion limit exceeded"):
        read(yaml_schemas, nest(deepest + 1), tracked=True)
