"""The modeling DataType and its DataTypeName label."""
import pytest

from kvt.core.modeling import DurationUnit
from wire_helpers import siphash13, u64

PLAIN_CONSTRUCTORS = {
    "string": ("String", "string"),
    "boolean": ("Bool", "bool"),
    "date": ("Date", "date"),
    "date32": ("Date32", "date32"),
    "date64": ("Date64", "date64"),
    "double": ("Double", "double"),
    "float": ("Float", "float"),
    "float16": ("Float16", "float16"),
    "float32": ("Float32", "float32"),
    "float64": ("Float64", "float64"),
    "int": ("Int", "int"),
    "int8": ("Int8", "int8"),
    "int16": ("Int16", "int16"),
    "int32": ("Int32", "int32"),
    "int64": ("Int64", "int64"),
    "uint": ("UInt", "uint"),
    "uint8": ("UInt8", "uint8"),
    "uint16": ("UInt16", "uint16"),
    "uint32": ("UInt32", "uint32"),
    "uint64": ("UInt64", "uint64"),
    "number": ("Number", "number"),
}

MEMBERS = (
    "String Bool Date Date32 Date64 Double Float Float16 Float32 Float64 Int Int8 Int16 Int32 Int64 Number "
    "Utf8 Binary FixedBinary LargeBinary LargeUtf8 BinaryView StringView Timestamp Decimal128 List LargeList "
    "FixedList ListView LargeListView Time32 Time64 Dictionary Map UInt UInt8 UInt16 UInt32 UInt64 Vector "
    "Struct Duration"
).split()


class TestDataTypeName:
    def test_members_in_order(self, bindings):
        for i, name in enumerate(MEMBERS):
            member = getattr(bindings.DataTypeName, name)
            assert int(member) == i
            assert repr(member) == str(member) == "DataTypeName." + name
        assert not hasattr(bindings.DataTypeName, "VectorEmbeddings")

    def test_identity_semantics(self, bindings):
        n = bindings.DataTypeName
        assert n.Int is n.Int and n.Int == n.Int
        read = bindings.DataType.int().name
        assert read != n.Int and int(read) == 10 and repr(read) == "DataTypeName.Int"
        assert (n.Int == 10) is False
        with pytest.raises(TypeError):
            n.Int < n.Int8  # noqa: B015
        assert hash(n.Int) == hash(n.Int)
        assert bindings.DataType.int().name is not bindings.DataType.int().name

    def test_surface(self, bindings):
        n = bindings.DataTypeName
        assert n.__module__ == "kvt.core._bindings" and n.__doc__ is None
        with pytest.raises(TypeError, match="No constructor defined for DataTypeName"):
            n()
        with pytest.raises(TypeError):
            type("Sub", (n,), {})


class TestConstructors:
    @pytest.mark.parametrize("method", sorted(PLAIN_CONSTRUCTORS))
    def test_plain(self, bindings, method):
        name, text = PLAIN_CONSTRUCTORS[method]
        value = getattr(bindings.DataType, method)()
        assert repr(value.name) == "DataTypeName." + name
        assert value.to_dict() == text
        assert value == getattr(bindings.DataType, method)()

    def test_binary(self, bindings):
        dt = bindings.DataType
        assert dt.binary().to_dict() == dt.binary(None).to_dict() == "binary"
        fixed = dt.binary(16)
        assert fixed.to_dict() == {"binary": {"length": 16}}
        assert repr(fixed.name) == "DataTypeName.Binary"
        assert fixed != dt.binary() and hash(fixed) == hash(dt.binary())
        assert dt.binary(length=-1).to_dict() == {"binary": {"length": -1}}
        with pytest.raises(OverflowError):
            dt.binary(2**31)
        with pytest.raises(TypeError, match="^argument 'length': "):
            dt.binary("16")

    def test_lists(self, bindings):
        dt, field = bindings.DataType, bindings.Field(bindings.DataType.int32(), "x")
        element = {"name": "x", "data_type": "int32", "description": None, "metadata": None, "constraints": None}
        assert dt.list(field) == dt.list_view(field)
        assert repr(dt.list_view(field).name) == "DataTypeName.List"
        assert dt.list_view(field).to_dict() == {"list": {"value-type": element}}
        assert dt.large_list(field) == dt.large_list_view(value_type=field)
        assert repr(dt.large_list_view(field).name) == "DataTypeName.LargeList"
        fixed = dt.list(field, 3)
        assert repr(fixed.name) == "DataTypeName.FixedList"
        assert fixed.to_dict() == {"list": {"length": 3, "value-type": element}}
        nameless = dt.list(bindings.Field(dt.int32()))
        assert nameless.to_dict()["list"]["value-type"]["name"] == ""

    def test_field_argument_is_copied(self, bindings):
        field = bindings.Field(bindings.DataType.int32(), "x")
        listed = bindings.DataType.list(field)
        field._name = "changed"
        assert listed.to_dict()["list"]["value-type"]["name"] == "x"

    def test_decimal(self, bindings):
        dt = bindings.DataType
        assert dt.decimal(10).to_dict() == {"decimal128": {"scale": 0, "precision": 10}}
        assert dt.decimal(10, None) == dt.decimal(10, 0)
        assert dt.decimal(precision=38, scale=40).to_dict() == {"decimal128": {"scale": 40, "precision": 38}}
        # Out of the 8-bit range is refused instead of silently keeping the low byte.
        with pytest.raises(OverflowError):
            dt.decimal(300, 2)
        with pytest.raises(OverflowError):
            dt.decimal(10, -1)
        with pytest.raises(TypeError, match="^argument 'precision': "):
            dt.decimal(10.0)

    def test_timestamp(self, bindings):
        dt = bindings.DataType
        plain = dt.timestamp("ms")
        assert plain.to_dict() == {"timestamp": {"unit": DurationUnit.MILLISECONDS}}
        empty_zone = dt.timestamp("ms", "")
        assert empty_zone.to_dict() == {"timestamp": {"timezone": "", "unit": DurationUnit.MILLISECONDS}}
        assert plain != empty_zone
        assert dt.timestamp(DurationUnit.SECONDS, timezone="UTC") != dt.timestamp("s", "utc")
        with pytest.raises(TypeError, match="^argument 'timezone': "):
            dt.timestamp("s", 0)
        # The unit is converted before the time zone.
        with pytest.raises(ValueError, match="Invalid DurationUnit"):
            dt.timestamp("m", 0)

    def test_units(self, bindings):
        dt = bindings.DataType
        assert dt.time32("ms").to_dict() == {"time32": {"unit": DurationUnit.MILLISECONDS}}
        assert dt.time64("ns").to_dict() == {"time64": {"unit": DurationUnit.NANOSECONDS}}
        assert dt.duration("s").to_dict() == {"duration": {"unit": DurationUnit.SECONDS}}
        assert dt.time32("ms") != dt.time64("ms")

    def test_map_dictionary_struct(self, bindings):
        dt = bindings.DataType
        k, v = bindings.Field(dt.string(), "k"), bindings.Field(dt.int64(), "v")
        assert dt.map(k, v).to_dict() == {"map": {"key-type": {"name": "k", "data_type": "string", "description": None,
                                                              "metadata": None, "constraints": None},
                                                  "value-type": {"name": "v", "data_type": "int64", "description": None,
                                                                 "metadata": None, "constraints": None}}}
        assert dt.dictionary(dt.int8(), dt.string()).to_dict() == {"dictionary": {"key-type": "int8", "value-type": "string"}}
        assert dt.struct([]).to_dict() == {"struct": {"fields": []}}
        assert [f["name"] for f in dt.struct((v, k)).to_dict()["struct"]["fields"]] == ["v", "k"]

    @pytest.mark.parametrize(
        "call, message",
        [
            (lambda dt, f: dt.dictionary(f, f), "argument 'key_type': 'Field' object cannot be converted to 'DataType'"),
            (lambda dt, f: dt.dictionary(dt.int8(), f), "argument 'value_type': 'Field' object cannot be converted to 'DataType'"),
            (lambda dt, f: dt.map(dt.int8(), dt.int8()), "argument 'key_type': 'DataType' object cannot be converted to 'Field'"),
            (lambda dt, f: dt.map(f, "x"), "argument 'value_type': 'str' object cannot be converted to 'Field'"),
            (lambda dt, f: dt.list("int"), "argument 'value_type': 'str' object cannot be converted to 'Field'"),
            (lambda dt, f: dt.struct("ab"), "argument 'fields': Can't extract `str` to `Vec`"),
            (lambda dt, f: dt.struct([f, 5]), "argument 'fields': 'int' object cannot be converted to 'Field'"),
            (lambda dt, f: dt.struct(5), "argument 'fields': 'int' object cannot be converted to 'Sequence'"),
            (lambda dt, f: dt.from_str(5), "argument 's': 'int' object cannot be converted to 'PyString'"),
            (lambda dt, f: dt.from_str("int"), "Unknown value `int`"),
            (lambda dt, f: dt.from_str("String"), "Unknown value `String`"),
            (lambda dt, f: dt.time32(), "DataType.time32() missing 1 required positional argument: 'unit'"),
            (lambda dt, f: dt.int(1), "DataType.int() takes 0 positional arguments but 1 was given"),
        ],
    )
    def test_type_errors(self, bindings, call, message):
        with pytest.raises(TypeError) as info:
            call(bindings.DataType, bindings.Field(bindings.DataType.int8(), "f"))
        assert str(info.value) == message

    def test_nesting_is_bounded(self, bindings):
        dt = bindings.DataType
        value = dt.int8()
        with pytest.raises(RecursionError):
            for _ in range(1000):
                value = dt.dictionary(dt.int8(), value)
        assert value.to_dict()  # the deepest value built still converts


class TestBehaviour:
    def test_from_str(self, bindings):
        dt = bindings.DataType
        assert dt.from_str("boolean") == dt.boolean() == dt.from_str("bool")
        assert dt.from_str("string") == dt.string()
        assert dt.from_str(s="number") == dt.number()
        assert dt.from_str("date") == dt.date()

    @pytest.mark.parametrize(
        "method, python_type, import_code",
        [
            ("number", "int", None),
            ("int", "str", None),
            ("date", "date", "from datetime import date"),
            ("date32", "str", None),
            ("boolean", "bool", None),
            ("float", "str", None),
        ],
    )
    def test_python_type(self, bindings, method, python_type, import_code):
        value = getattr(bindings.DataType, method)()
        assert value.to_python_type() == python_type
        assert value.python_import_code() == import_code

    def test_equality_and_hash(self, bindings):
        dt = bindings.DataType
        assert (dt.int() == 10) is False and (dt.int() != 10) is True
        with pytest.raises(TypeError):
            dt.int() < dt.int()  # noqa: B015
        # SipHash-1-3 with zero keys over the label's 8-byte little-endian number.
        assert hash(dt.string()) == hash(dt.from_str("string"))
        a = bindings.Field(dt.int8(), "a")
        b = bindings.Field(dt.int16(), "a")
        assert dt.list(a) != dt.list(b) and hash(dt.list(a)) == hash(dt.list(b))

    @pytest.mark.parametrize("method, code", [("string", 0), ("int", 10), ("number", 15), ("binary", 17), ("duration", 41)])
    def test_hash_is_siphash_of_the_label(self, bindings, method, code):
        value = getattr(bindings.DataType, method)(*(["s"] if method == "duration" else []))
        assert hash(value) == siphash13(u64(code))

    def test_static_methods_on_instances_and_surface(self, bindings):
        dt = bindings.DataType
        assert dt.int().int8() == dt.int8()
        assert dt.__module__ == "kvt.core._bindings" and dt.__doc__ is None
        assert dt.list.__text_signature__ == "(value_type, length=None)"
        assert dt.to_dict.__text_signature__ == "($self)"
        assert dt.int.__doc__ is None
        with pytest.raises(TypeError, match="No constructor defined for DataType"):
            dt()
        with pytest.raises(TypeError):
            type("Sub", (dt,), {})
        with pytest.raises(AttributeError):
            dt.int().name = bindings.DataTypeName.Int
