"""The Python form of wire data types and fields, read and written through CoreModel."""
from collections import OrderedDict

import pytest

from kvt.core.modeling import DurationUnit
from wire_helpers import FakeField, FakeType, field_dict

MS = DurationUnit("ms")


def read_type(bindings, form):
    """Reads `form` as a data type (through a Field-shaped object, whose data type errors pass
    unchanged) and returns the Python form written back."""
    return bindings.CoreModel("m", [FakeField(form)]).fields[0]["data_type"]


def written_field(name="x", data_type="int32", description=None, metadata=None, constraints=None):
    return field_dict(name, data_type, description, metadata, constraints)


F = field_dict("x", "int32")
G = field_dict("y", "utf8", "d", {"k": "v"})


@pytest.mark.parametrize(
    "form, expected",
    [
        ("int32", "int32"),
        ("binary", "binary"),
        ("large_utf8", "large_utf8"),
        ({"binary": {"length": 16}}, {"binary": {"length": 16}}),
        ({"binary": {"length": -1}}, {"binary": {"length": -1}}),
        ({"list": {"value-type": F}}, {"list": {"value-type": F}}),
        ({"list": {"value-type": F, "length": 3}}, {"list": {"length": 3, "value-type": F}}),
        ({"list": {"value-type": F, "length": "3"}}, {"list": {"value-type": F}}),
        ({"list": {"value-type": F, "length": 3.0}}, {"list": {"value-type": F}}),
        ({"list": {"value-type": F, "length": 2**31}}, {"list": {"value-type": F}}),
        ({"list": {"value-type": F, "length": True}}, {"list": {"length": 1, "value-type": F}}),
        ({"large_list": {"value-type": G, "length": 3}}, {"large_list": {"value-type": G}}),
        ({"list_view": {"value-type": F}}, {"list_view": {"value-type": F}}),
        ({"large_list_view": {"value-type": F}}, {"large_list_view": {"value-type": F}}),
        ({"timestamp": {"unit": "ms"}}, {"timestamp": {"unit": MS}}),
        ({"timestamp": {"unit": "ms", "timezone": 0}}, {"timestamp": {"unit": MS}}),
        ({"timestamp": {"unit": MS, "timezone": ""}}, {"timestamp": {"timezone": "", "unit": MS}}),
        ({"timestamp": {"timezone": "UTC", "unit": "ms"}}, {"timestamp": {"timezone": "UTC", "unit": MS}}),
        ({"time32": {"unit": "s"}}, {"time32": {"unit": DurationUnit("s")}}),
        ({"time64": {"unit": "us"}}, {"time64": {"unit": DurationUnit("us")}}),
        ({"duration": {"unit": DurationUnit("ns")}}, {"duration": {"unit": DurationUnit("ns")}}),
        ({"decimal128": {"precision": 38}}, {"decimal128": {"scale": 0, "precision": 38}}),
        ({"decimal128": {"precision": 38, "scale": -1}}, {"decimal128": {"scale": 0, "precision": 38}}),
        ({"decimal128": {"precision": 255, "scale": 256}}, {"decimal128": {"scale": 0, "precision": 255}}),
        ({"decimal128": {"scale": 2, "precision": 10}}, {"decimal128": {"scale": 2, "precision": 10}}),
        ({"vector_embeddings": {"dimensions": 2**64 - 1}}, {"vector_embeddings": {"dimensions": 2**64 - 1}}),
        ({"struct": {"fields": []}}, {"struct": {"fields": []}}),
        ({"struct": {"fields": (F, G)}}, {"struct": {"fields": [F, G]}}),
        ({"map": {"key-type": F, "value-type": G}}, {"map": {"key-type": F, "value-type": G}}),
        (
            {"dictionary": {"key-type": "int8", "value-type": {"dictionary": {"key-type": "int16", "value-type": "utf8"}}}},
            {"dictionary": {"key-type": "int8", "value-type": {"dictionary": {"key-type": "int16", "value-type": "utf8"}}}},
        ),
        # The first probed key holding a dict decides; the other entries are ignored.
        ({"list": {"value-type": F}, "map": {"key-type": F, "value-type": G}}, {"list": {"value-type": F}}),
        ({"unknown": {}, "map": {"key-type": F, "value-type": G}}, {"map": {"key-type": F, "value-type": G}}),
        ({"timestamp": "ms", "time32": {"unit": "ms"}}, {"time32": {"unit": MS}}),
        # Unknown properties are ignored; only the dashed spellings exist.
        ({"list": {"value-type": F, "value_type": 5, "nullable": True}}, {"list": {"value-type": F}}),
    ],
)
def test_data_type_forms(bindings, form, expected):
    assert read_type(bindings, form) == expected


def test_written_forms_are_new_containers_with_their_key_order(bindings):
    form = {"timestamp": {"unit": "ms", "timezone": "UTC"}}
    model = bindings.CoreModel("m", [FakeField(form)])
    a, b = model.fields[0]["data_type"], model.fields[0]["data_type"]
    assert a == b and a is not b and a["timestamp"] is not b["timestamp"]
    assert list(a["timestamp"]) == ["timezone", "unit"]
    assert list(read_type(bindings, {"decimal128": {"precision": 3, "scale": 1}})["decimal128"]) == ["scale", "precision"]
    assert list(read_type(bindings, {"list": {"value-type": F, "length": 1}})["list"]) == ["length", "value-type"]
    field = model.fields[0]
    assert list(field) == ["name", "data_type", "description", "metadata", "constraints"]


@pytest.mark.parametrize(
    "form, error, message",
    [
        ("Int32", ValueError, "Invalid DataType"),
        ("INT32", ValueError, "Invalid DataType"),
        ("fixed_binary", ValueError, "Invalid DataType"),
        ("timestamp", ValueError, "Invalid DataType"),
        ("", ValueError, "Invalid DataType"),
        (" int32", ValueError, "Invalid DataType"),
        ("int\ud800", ValueError, "Invalid DataType"),
        (
            {"fixed_list": {"value-type": F, "length": 3}},
            ValueError,
            "Invalid DataType: {'fixed_list': {'value-type': " + repr(F) + ", 'length': 3}}",
        ),
        ({"timestamp": "ms"}, ValueError, "Invalid DataType: {'timestamp': 'ms'}"),
        ({}, ValueError, "Invalid DataType: {}"),
        ({"timestamp": {"unit": "MS"}}, ValueError, "Invalid DataType: Invalid unit"),
        ({"timestamp": {"timezone": "UTC"}}, ValueError, "Invalid DataType: Invalid unit"),
        ({"timestamp": {"unit": 5}}, ValueError, "Invalid DataType: Invalid unit"),
        ({"time32": {}}, ValueError, "Invalid DataType: Invalid unit for time32"),
        ({"time64": {"unit": "m"}}, ValueError, "Invalid DataType: Invalid unit for time64"),
        ({"duration": {"unit": None}}, ValueError, "Invalid DataType: Invalid unit for duration"),
        ({"list": {"value_type": F}}, ValueError, "Invalid DataType: missing value-type for list"),
        ({"large_list": {}}, ValueError, "Invalid DataType: missing value-type for large_list"),
        ({"list_view": {}}, ValueError, "Invalid DataType: missing value-type for list_view"),
        ({"large_list_view": {}}, ValueError, "Invalid DataType: missing value-type for large_list_view"),
        ({"decimal128": {"precision": 256}}, ValueError, "Invalid DataType: missing precision for decimal128"),
        ({"decimal128": {"precision": 1.0}}, ValueError, "Invalid DataType: missing precision for decimal128"),
        ({"decimal128": {"scale": 1}}, ValueError, "Invalid DataType: missing precision for decimal128"),
        ({"vector_embeddings": {"dimensions": -1}}, ValueError, "Invalid DataType: missing dimensions for vector_embeddings"),
        ({"vector_embeddings": {"dimensions": 2**64}}, ValueError, "Invalid DataType: missing dimensions for vector_embeddings"),
        ({"binary": {"length": 2**31}}, ValueError, "Invalid DataType: missing length for binary"),
        ({"binary": {"length": "16"}}, ValueError, "Invalid DataType: missing length for binary"),
        ({"struct": {}}, ValueError, "Invalid DataType: missing fields for struct"),
        ({"struct": {"fields": "ab"}}, ValueError, "Invalid DataType: missing fields for struct"),
        ({"struct": {"fields": {"a": F}}}, ValueError, "Invalid DataType: missing fields for struct"),
        (
            {"struct": {"fields": [{"name": "a", "data_type": "int", "metadata": None, "constraints": None}]}},
            ValueError,
            "Invalid DataType: missing fields for struct",
        ),
        ({"map": {"key_type": F, "value_type": G}}, ValueError, "Invalid DataType: missing key-type for map"),
        # The value type's presence is checked before the key field is read.
        ({"map": {"key-type": 5}}, ValueError, "Invalid DataType: missing value-type for map"),
        ({"dictionary": {"value-type": "int8"}}, ValueError, "Invalid DataType: missing key-type for dictionary"),
        ({"dictionary": {"key-type": "int8"}}, ValueError, "Invalid DataType: missing value-type for dictionary"),
        # Errors of nested data types and fields pass unchanged.
        ({"dictionary": {"key-type": "Int8", "value-type": "int8"}}, ValueError, "Invalid DataType"),
        ({"map": {"key-type": F, "value-type": dict(G, description=5)}}, ValueError, "Invalid `description` field in Field"),
        ({"list": {"value-type": dict(F, data_type="Int")}}, ValueError, "Invalid `data_type` field in Field"),
        # A TypeError met while reading the `fields` argument is named after it.
        (OrderedDict(list={"value-type": F}), TypeError, "argument 'fields': 'OrderedDict' object cannot be converted to 'PyDict'"),
        (5, TypeError, "argument 'fields': 'int' object cannot be converted to 'PyDict'"),
        (None, TypeError, "argument 'fields': 'NoneType' object cannot be converted to 'PyDict'"),
    ],
)
def test_data_type_errors(bindings, form, error, message):
    with pytest.raises(error) as info:
        read_type(bindings, form)
    assert str(info.value) == message
    assert type(info.value) is error


def test_fields_errors_keep_the_diagnostic_of_a_bad_name(bindings):
    with pytest.raises(ValueError) as info:
        read_type(bindings, {"list": {"value-type": dict(F, name=5)}})
    assert str(info.value).startswith(
        "Invalid `name` field in Field: PyErr { type: <class 'TypeError'>, "
        "value: TypeError(\"'int' object cannot be converted to 'PyString'\")"
    )


def test_data_type_nesting_is_bounded(bindings):
    form = "int8"
    for _ in range(10_000):
        form = {"dictionary": {"key-type": "int8", "value-type": form}}
    with pytest.raises(RecursionError):
        read_type(bindings, form)
    shallow = "int8"
    for _ in range(100):
        shallow = {"dictionary": {"key-type": "int8", "value-type": shallow}}
    assert read_type(bindings, shallow) == shallow


class TestFieldDict:
    @pytest.mark.parametrize(
        "field, message",
        [
            (
                {"data_type": "int"},
                "Invalid `name` field in Field: PyErr { type: <class 'KeyError'>, value: KeyError('name'), traceback: None }",
            ),
            (dict(field_dict(), data_type="Int32"), "Invalid `data_type` field in Field"),
            ({"name": "c", "data-type": "int32"}, "Invalid `data_type` field in Field"),
            (dict(field_dict(), data_type={"fixed_binary": {"length": 1}}), "Invalid `data_type` field in Field"),
            ({"name": "c", "data_type": "int"}, "Invalid `description` field in Field"),
            (dict(field_dict(), description=5), "Invalid `description` field in Field"),
            ({"name": "c", "data_type": "int", "description": None}, "Invalid `metadata` field in Field"),
            (dict(field_dict(), metadata={"a": 1}), "Invalid `metadata` field in Field"),
            (dict(field_dict(), metadata={1: "a"}), "Invalid `metadata` field in Field"),
            (dict(field_dict(), metadata=[("a", "b")]), "Invalid `metadata` field in Field"),
            ({"name": "c", "data_type": "int", "description": None, "metadata": None}, "Invalid `constraints` field in Field"),
            (dict(field_dict(), constraints={"nullable": True}), "Invalid `constraints` field in Field"),
        ],
    )
    def test_errors(self, bindings, field, message):
        with pytest.raises(ValueError) as info:
            bindings.CoreModel("m", [field])
        assert str(info.value) == message

    def test_bad_name_type_carries_type_error(self, bindings):
        with pytest.raises(ValueError) as info:
            bindings.CoreModel("m", [dict(field_dict(), name=5)])
        assert str(info.value).startswith("Invalid `name` field in Field: PyErr { type: <class 'TypeError'>")

    def test_values_and_metadata_order(self, bindings):
        meta = {"b": "2", "a": "1", "é": "3", "Z": "4"}
        (field,) = bindings.CoreModel("m", [field_dict("c", "int", "", meta)]).fields
        assert field == {"name": "c", "data_type": "int", "description": "", "metadata": meta, "constraints": None}
        assert list(field["metadata"]) == ["Z", "a", "b", "é"]
        (empty,) = bindings.CoreModel("m", [field_dict(metadata={})]).fields
        assert empty["metadata"] == {}

    def test_dict_subclass_is_read_by_attributes(self, bindings):
        class FieldDict(dict):
            pass

        with pytest.raises(ValueError) as info:
            bindings.CoreModel("m", [FieldDict(field_dict())])
        assert str(info.value).startswith("Invalid `name` field in Field2: PyErr { type: <class 'AttributeError'>")


class TestFieldObject:
    def test_modeling_field_is_read_through_its_attributes(self, bindings):
        field = bindings.Field(bindings.DataType.int32(), "x")
        field._description = "d"
        field._metadata = {"k": "v"}
        (read,) = bindings.CoreModel("m", [field]).fields
        assert read == field_dict("x", "int32", "d", {"k": "v"})

    def test_field_without_name_cannot_be_read(self, bindings):
        with pytest.raises(ValueError) as info:
            bindings.CoreModel("m", [bindings.Field(bindings.DataType.int32())])
        assert str(info.value).startswith(
            "Invalid `name` field in Field2: PyErr { type: <class 'TypeError'>, "
            "value: TypeError(\"'NoneType' object cannot be converted to 'PyString'\")"
        )

    @pytest.mark.parametrize(
        "field, error, message",
        [
            (FakeField(description=5), ValueError, "Invalid `description` field for Field"),
            (FakeField(metadata={"a": None}), ValueError, "Invalid `metadata` field in Field"),
            (FakeField(constraints=None), ValueError, "Invalid `constraints` field for Field"),
            (FakeField(constraints={"nullable": True}), ValueError, "Invalid `constraints` field for Field"),
            # Failures around the data type pass unchanged.
            (FakeField(KeyError("boom")), KeyError, "'boom'"),
            (FakeField({"binary": {}}), ValueError, "Invalid DataType: missing length for binary"),
        ],
    )
    def test_errors(self, bindings, field, error, message):
        with pytest.raises(error) as info:
            bindings.CoreModel("m", [field])
        assert str(info.value) == message

    def test_missing_attributes(self, bindings):
        class NoDataType:
            _name = "c"

        with pytest.raises(AttributeError, match="data_type"):
            bindings.CoreModel("m", [NoDataType()])

        class NoToDict:
            _name = "c"
            data_type = 5

        with pytest.raises(AttributeError, match="to_dict"):
            bindings.CoreModel("m", [NoToDict()])

        with pytest.raises(ValueError) as info:
            bindings.CoreModel("m", [object()])
        assert str(info.value).startswith("Invalid `name` field in Field2: PyErr { type: <class 'AttributeError'>")

    def test_without_constraints_attribute(self, bindings):
        (read,) = bindings.CoreModel("m", [FakeField()]).fields
        assert read["constraints"] is None

    def test_other_failure_of_constraints_lookup_passes(self, bindings):
        class Raising(FakeField):
            @property
            def constraints(self):
                raise RuntimeError("lookup failed")

        with pytest.raises(RuntimeError, match="lookup failed"):
            bindings.CoreModel("m", [Raising()])


class TestFieldSequences:
    @pytest.mark.parametrize(
        "fields, message",
        [
            ("ab", "argument 'fields': Can't extract `str` to `Vec`"),
            ({"a": 1}, "argument 'fields': 'dict' object cannot be converted to 'Sequence'"),
            ((f for f in ()), "argument 'fields': 'generator' object cannot be converted to 'Sequence'"),
            (5, "argument 'fields': 'int' object cannot be converted to 'Sequence'"),
        ],
    )
    def test_refused(self, bindings, fields, message):
        with pytest.raises(TypeError) as info:
            bindings.CoreModel("m", fields)
        assert str(info.value) == message

    def test_first_failing_element_wins(self, bindings):
        with pytest.raises(ValueError, match="Invalid `data_type` field in Field"):
            bindings.CoreModel("m", [field_dict(), dict(field_dict(), data_type="x"), dict(field_dict(), description=1)])

    def test_tuple_and_order(self, bindings):
        model = bindings.CoreModel("m", (field_dict("b"), field_dict("a")))
        assert [f["name"] for f in model.fields] == ["b", "a"]


ROUND_TRIP = [
    "int32",
    {"binary": {"length": 16}},
    {"timestamp": {"unit": "ns", "timezone": "Europe/Paris"}},
    {"timestamp": {"unit": "s"}},
    {"decimal128": {"precision": 38, "scale": 9}},
    {"list": {"value-type": G, "length": 0}},
    {"large_list_view": {"value-type": F}},
    {"struct": {"fields": [F, {"name": "s", "data_type": {"struct": {"fields": [G]}}, "description": None, "metadata": {}, "constraints": None}]}},
    {"map": {"key-type": F, "value-type": G}},
    {"dictionary": {"key-type": "int8", "value-type": {"time64": {"unit": "us"}}}},
    {"vector_embeddings": {"dimensions": 0}},
]


@pytest.mark.parametrize("form", ROUND_TRIP)
def test_written_fields_read_back_equal(bindings, form):
    model = bindings.CoreModel("m", [field_dict("c", form, "d", {"a": "b"})])
    again = bindings.CoreModel("m", model.fields)
    assert again == model
    assert again.fields == model.fields


class TestDurationUnits:
    def test_unit_objects_come_from_the_kit_module_on_every_write(self, bindings, monkeypatch):
        import kvt.core.modeling as modeling

        calls = []

        def fake(text):
            calls.append(text)
            return text.upper()

        monkeypatch.setattr(modeling, "DurationUnit", fake)
        form = read_type(bindings, {"time32": {"unit": "ms"}})
        assert form == {"time32": {"unit": "MS"}}
        read_type(bindings, {"duration": {"unit": "s"}})
        assert calls == ["ms", "s"]

    def test_failure_of_the_kit_class_passes_unchanged(self, bindings, monkeypatch):
        import kvt.core.modeling as modeling

        model = bindings.CoreModel("m", [field_dict(data_type={"time32": {"unit": "ms"}})])

        def broken(text):
            raise LookupError("no unit " + text)

        monkeypatch.setattr(modeling, "DurationUnit", broken)
        with pytest.raises(LookupError, match="no unit ms"):
            model.fields
        monkeypatch.delattr(modeling, "DurationUnit")
        with pytest.raises(AttributeError, match="DurationUnit"):
            model.fields

    @pytest.mark.parametrize(
        "unit, error, message",
        [
            ("m", ValueError, "Invalid DurationUnit"),
            ("MS", ValueError, "Invalid DurationUnit"),
            (5, AttributeError, "'int' object has no attribute 'value'"),
            (FakeType(5), AttributeError, "'FakeType' object has no attribute 'value'"),
        ],
    )
    def test_direct_reads_keep_their_errors(self, bindings, unit, error, message):
        with pytest.raises(error) as info:
            bindings.DataType.time32(unit)
        assert str(info.value) == message

    def test_value_not_a_str_names_the_argument(self, bindings):
        class Unit:
            value = 5

        with pytest.raises(TypeError) as info:
            bindings.DataType.duration(Unit())
        assert str(info.value) == "argument 'unit': 'int' object cannot be converted to 'PyString'"

    def test_accepted_forms(self, bindings):
        class Text(str):
            pass

        class Unit:
            value = "us"

        for unit in ("us", Text("us"), Unit(), DurationUnit.MICROSECONDS):
            assert bindings.DataType.time64(unit) == bindings.DataType.time64("us")


@pytest.mark.parametrize(
    "key, props, order",
    [
        ("timestamp", {"unit": "ms", "timezone": "UTC"}, ["timezone", "unit"]),
        ("decimal128", {"precision": 3, "scale": 1}, ["precision", "scale"]),
        ("list", {"value-type": F, "length": 2}, ["value-type", "length"]),
        ("map", {"key-type": F, "value-type": G}, ["key-type", "value-type"]),
        ("dictionary", {"key-type": "int8", "value-type": "utf8"}, ["key-type", "value-type"]),
    ],
)
def test_properties_are_looked_up_in_order(bindings, key, props, order):
    class Recording(dict):
        seen = []

        def __getitem__(self, name):
            Recording.seen.append(name)
            return dict.__getitem__(self, name)

    Recording.seen = []
    read_type(bindings, {key: Recording(props)})
    assert Recording.seen == order
