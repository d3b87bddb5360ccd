"""The fields of a context's models as the JSON text gives them: the usual form and every other one
(keys in another order, unknown or repeated keys, escapes, nested types, wrong values, cut text)
read alike wherever they stand in a list, with the same messages and positions."""
import pytest

# A context with one output port whose one model takes the fields between the two halves.
BEFORE = ('{"data_product": "d", "inputs": [], "output_ports": [{"name": "o", "service": "s", "context": '
          '{"type_hint": "t", "data": {}, "models": [{"model": {"name": "m", "fields": [')
AFTER = "]}}]}}]}"


def field(name="a", data_type="int32", description=None, metadata=None):
    return {"name": name, "data_type": data_type, "description": description, "metadata": metadata,
            "constraints": None}


def read_fields(bindings, fields_text):
    """The model's fields as Python reads them, or the message of the error."""
    try:
        ctx = bindings.ExecutionContext.from_json(BEFORE + fields_text + AFTER)
    except Exception as error:  # noqa: BLE001  (from_json raises the built-in Exception itself)
        return str(error)
    out = []
    for f in ctx.output_ports[0].context.models["m"].fields:
        f = dict(f)
        f["constraints"] = None if f["constraints"] is None else type(f["constraints"]).__name__
        out.append(f)
    return out


LONG = "long text " * 6

CASES = [
    ('{"name": "a", "data_type": "INT64", "description": null, "metadata": null, "constraints": null}',
     [field(data_type="int64")]),
    ('{"data_type": "int32", "name": "a"}', [field()]),
    ('{\n  "name" : "a" ,\n\t"data_type":"utf8"\r\n}', [field(data_type="utf8")]),
    ('{"name": "a", "x": {"y": [1, "}"]}, "data_type": "int32", "z": null}', [field()]),
    # Keys that only begin like a field's, and a field's key spelt with an escape.
    ('{"nam\\u0065": "a", "namex": 1, "data_typ": 2, "data_type": "Int32"}', [field()]),
    ('{"name": "a", "data_type": "int32", "description": "\\u00e9", "constraints": null, "metadata": null}',
     [field(description="\u00e9")]),
    ('{"name": "a\\"b\\u00e9", "data_type": "int32", "description": "' + LONG + '\\n"}',
     [field(name='a"b\u00e9', description=LONG + "\n")]),
    ('{"name": "a", "data_type": {"fixed_binary": {"length": 4}}}', "unknown variant `fixed_binary`, expected one of "
     "`decimal128`, `binary`, `list`, `fixed_list`, `large_list`, `list_view`, `large_list_view`, `timestamp`, "
     "`time32`, `time64`, `duration`, `map`, `dictionary`, `struct`, `vector_embeddings` at line 1 column 229"),
    ('{"name": "a", "data_type": {"binary": {"length": 4}}, "metadata": {"k": "v", "a": "b"}, '
     '"constraints": {"min": "1", "max": null, "nullable": true}}',
     [dict(field(data_type={"binary": {"length": 4}}, metadata={"a": "b", "k": "v"}), constraints="Constraints")]),
    ('["a", "int32", "d", null, null]', [field(description="d")]),
    ('{"name": "a", "name": "b", "data_type": "int32"}', "duplicate field `name` at line 1 column 191"),
    ('{"name": "a", "data_type": "int32", "data_type": "utf8"}', "duplicate field `data_type` at line 1 column 218"),
    ('{"name": "a"}', "missing field `data_type` at line 1 column 184"),
    ('{"data_type": "int32"}', "missing field `name` at line 1 column 193"),
    ("{}", "missing field `name` at line 1 column 173"),
    ('{"name": null, "data_type": "int32"}', "invalid type: null, expected a string at line 1 column 184"),
    ('{"name": "a", "data_type": "int99"}', "invalid conversion type: int99 not supported at line 1 column 205"),
    ('{"name": "a", "data_type": "int32", "description": 5}',
     "invalid type: integer `5`, expected a string at line 1 column 223"),
    ('{"name": "a", "data_type": "int32", "description": nul}', "expected ident at line 1 column 226"),
    # A broken null followed by a value is refused, not read as that value.
    ('{"name": "a", "data_type": "int32", "metadata": nu null}', "expected ident at line 1 column 222"),
    ('{"name": "a", "data_type": "int32", "description": nu "x"}', "expected ident at line 1 column 225"),
    ('{"name": "a", "data_type": "int32", "constraints": nulL}', "expected ident at line 1 column 226"),
    ('{"name": "a", "data_type": "int32", "metadata": []}', "invalid type: sequence, expected a map at line 1 column 219"),
    ('{"name": "a", "data_type": "int32", "constraints": {"nullable": "yes"}}',
     'invalid type: string "yes", expected a boolean at line 1 column 240'),
    ('{"name": "a", "data_type": "int32",}', "trailing comma at line 1 column 207"),
    ('{"name": "a", "data_type": "int32" "description": null}', "expected `,` or `}` at line 1 column 207"),
    ('{"name": "a", "data_type": "int32", "description": "\\x"}', "invalid escape at line 1 column 225"),
    ('{"name": "a", "data_type": "int32", "description": "ctl\x01"}',
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 227"),
    ('{"name" "a", "data_type": "int32"}', "expected `:` at line 1 column 180"),
    ('{name: "a"}', "key must be a string at line 1 column 173"),
    ('"a"', 'invalid type: string "a", expected struct Field at line 1 column 174'),
]


@pytest.mark.parametrize("text, expected", CASES)
def test_field_forms(bindings, text, expected):
    assert read_fields(bindings, text) == expected
    # The same field after one in the usual form and before another: a field read in another form
    # leaves the list where the next one starts.
    usual = '{"name": "u", "data_type": "int32", "description": null, "metadata": null, "constraints": null}'
    around = read_fields(bindings, f"{usual}, {text}, {usual}")
    if isinstance(expected, str):
        # Every error above is on the first line: it moves by the field and ", " before it.
        message, column = expected.rsplit(" column ", 1)
        assert around == f"{message} column {int(column) + len(usual) + 2}"
    else:
        assert around == [field(name="u"), *expected, field(name="u")]


@pytest.mark.parametrize(
    "cut, expected",
    [
        ('{"name": "a", "data_type": "int', "EOF while parsing a string at line 1 column 202"),
        ('{"name": "a", "data_type": "int32", "descr', "EOF while parsing a string at line 1 column 213"),
        ('{"name": "a", "data_type": "int32", "description": nu', "EOF while parsing a value at line 1 column 224"),
        ('{"name": "a", "data_type": "int32"', "EOF while parsing an object at line 1 column 205"),
    ],
)
def test_cut_text(bindings, cut, expected):
    with pytest.raises(Exception) as info:
        bindings.ExecutionContext.from_json(BEFORE + cut)
    assert str(info.value) == expected


PLAIN_NAMES = ["bool", "date", "date32", "date64", "double", "float", "float16", "float32", "float64", "int", "int8",
               "int16", "int32", "int64", "number", "string", "utf8", "binary", "large_binary", "large_utf8",
               "binary_view", "string_view", "uint", "uint8", "uint16", "uint32", "uint64", "vector"]
# Kinds that carry properties: as a bare name they are no type.
OBJECT_NAMES = ["timestamp", "decimal128", "list", "large_list", "fixed_list", "list_view", "large_list_view", "time32",
                "time64", "dictionary", "map", "struct", "duration", "vector_embeddings", "fixed_binary"]


@pytest.mark.parametrize("name", PLAIN_NAMES)
def test_every_plain_type_name(bindings, name):
    for written in (name, name.upper(), name.capitalize()):
        assert read_fields(bindings, f'{{"name": "a", "data_type": "{written}"}}') == [field(data_type=name)]


@pytest.mark.parametrize("name", OBJECT_NAMES + ["int128", "in", "i", "", "bool ", "int_", "uint9", "large_utf"])
def test_names_of_no_plain_type(bindings, name):
    message = read_fields(bindings, f'{{"name": "a", "data_type": "{name}"}}')
    assert message.startswith(f"invalid conversion type: {name} not supported at line 1 column ")
