"""The modeling Field."""
import copy

import pytest

from kvt.core.modeling import DurationUnit
from wire_helpers import siphash13, u64


@pytest.fixture
def int32(bindings):
    return bindings.DataType.int32()


class TestField:
    def test_construction_and_properties(self, bindings, int32):
        f = bindings.Field(int32)
        assert (f._name, f._description, f._metadata) == (None, None, None)
        assert f.data_type == int32 and f.data_type is not int32
        g = bindings.Field(data_type=int32, name="x")
        assert g._name == "x"

    @pytest.mark.parametrize(
        "args, message",
        [
            (("int32",), "argument 'data_type': 'str' object cannot be converted to 'DataType'"),
            ((None,), "argument 'data_type': 'NoneType' object cannot be converted to 'DataType'"),
            (("dt", 5), "argument 'name': 'int' object cannot be converted to 'PyString'"),
            ((), "Field.__new__() missing 1 required positional argument: 'data_type'"),
        ],
    )
    def test_constructor_errors(self, bindings, int32, args, message):
        args = tuple(int32 if a == "dt" else a for a in args)
        with pytest.raises(TypeError) as info:
            bindings.Field(*args)
        assert str(info.value) == message

    def test_to_dict(self, bindings, int32):
        f = bindings.Field(int32)
        assert f.to_dict() == {"data-type": "int32"}
        f._description = "d"
        f._metadata = {"b": "2", "a": "1"}
        d = f.to_dict()
        assert list(d) == ["data-type", "description", "metadata"]
        assert list(d["metadata"]) == ["a", "b"] and list(f._metadata) == ["a", "b"]
        t = bindings.Field(bindings.DataType.time32("ms"), "t")
        assert t.to_dict() == {"data-type": {"time32": {"unit": DurationUnit("ms")}}}
        listed = bindings.Field(bindings.DataType.list(bindings.Field(int32, "x")))
        assert listed.to_dict() == {"data-type": {"list": {"value-type": {
            "name": "x", "data_type": "int32", "description": None, "metadata": None, "constraints": None}}}}

    def test_setters(self, bindings, int32):
        f = bindings.Field(int32, "x")
        f._metadata = {}
        assert f._metadata == {} and f.to_dict()["metadata"] == {}
        f._name = None
        f._description = None
        f._metadata = None
        assert (f._name, f._description, f._metadata) == (None, None, None)
        f.data_type = bindings.DataType.int64()
        assert f.to_dict() == {"data-type": "int64"}

        class Meta(dict):
            pass

        f._metadata = Meta(z="1", a="2")
        assert list(f._metadata) == ["a", "z"]

    @pytest.mark.parametrize(
        "prop, value, message",
        [
            ("_name", 5, "argument '_name': 'int' object cannot be converted to 'PyString'"),
            ("_description", b"x", "argument '_description': 'bytes' object cannot be converted to 'PyString'"),
            ("_metadata", {"a": 1}, "argument '_metadata': 'int' object cannot be converted to 'PyString'"),
            ("_metadata", [("a", "b")], "argument '_metadata': 'list' object cannot be converted to 'PyDict'"),
            ("data_type", "int32", "argument 'data_type': 'str' object cannot be converted to 'DataType'"),
        ],
    )
    def test_bad_writes_leave_the_record(self, bindings, int32, prop, value, message):
        f = bindings.Field(int32, "x")
        f._metadata = {"k": "v"}
        before = (f._name, f._description, f._metadata, f.data_type)
        with pytest.raises(TypeError) as info:
            setattr(f, prop, value)
        assert str(info.value) == message
        assert (f._name, f._description, f._metadata, f.data_type) == before

    @pytest.mark.parametrize("prop", ["_name", "data_type", "_description", "_metadata"])
    def test_delete(self, bindings, int32, prop):
        f = bindings.Field(int32, "x")
        with pytest.raises(AttributeError) as info:
            delattr(f, prop)
        assert str(info.value) == "can't delete attribute"

    def test_reads_are_copies(self, bindings, int32):
        f = bindings.Field(int32, "x")
        f._metadata = {"a": "1"}
        f._metadata["b"] = "2"
        assert f._metadata == {"a": "1"}
        assert f.data_type is not f.data_type and f.data_type == f.data_type

    def test_equality_and_hash(self, bindings, int32):
        a, b = bindings.Field(int32, "x"), bindings.Field(bindings.DataType.int32(), "x")
        assert a == b and hash(a) == hash(b)
        a._metadata = {"k": "v"}
        assert a == b and hash(a) == hash(b)
        a._description = "d"
        assert a != b
        assert bindings.Field(int32, "x") != bindings.Field(bindings.DataType.int64(), "x")
        assert bindings.Field(int32) != bindings.Field(int32, "")
        la = bindings.Field(bindings.DataType.list(bindings.Field(int32, "e")))
        lb = bindings.Field(bindings.DataType.list(bindings.Field(bindings.DataType.int8(), "e")))
        assert la != lb and hash(la) == hash(lb)
        assert (a == 5) is False and (a != 5) is True
        with pytest.raises(TypeError):
            a < b  # noqa: B015

    @pytest.mark.parametrize(
        "name, description, label",
        [(None, None, 13), ("x", None, 13), ("x", "d", 13), ("", "", 1), ("é", None, 25)],
    )
    def test_hash_bytes(self, bindings, name, description, label):
        def text(t):
            return u64(0) if t is None else u64(1) + t.encode() + b"\xff"

        dt = {13: bindings.DataType.int32(), 1: bindings.DataType.boolean(),
              25: bindings.DataType.list(bindings.Field(bindings.DataType.int8()))}[label]
        f = bindings.Field(dt, name)
        f._description = description
        f._metadata = {"ignored": "yes"}
        assert hash(f) == siphash13(text(name) + u64(label) + text(description))

    def test_copies(self, bindings, int32):
        class Sub(bindings.Field):
            pass

        s = Sub(int32, "x")
        assert type(s) is Sub and s._name == "x"
        s.extra = 1  # a Python subclass has its own attributes
        for c in (copy.copy(s), copy.deepcopy(s), s.__deepcopy__({}), s.__copy__()):
            assert type(c) is bindings.Field and c == s
        c = copy.copy(s)
        c._name = "y"
        assert s._name == "x"

        class Memo(dict):
            pass

        s.__deepcopy__(Memo())
        with pytest.raises(TypeError) as info:
            s.__deepcopy__(None)
        assert str(info.value) == "argument '_memo': 'NoneType' object cannot be converted to 'PyDict'"

    def test_subclass_equality_override_is_honoured_by_ne(self, bindings, int32):
        class Always(bindings.Field):
            def __eq__(self, other):
                return True

        assert not (bindings.Field(int32, "a") != Always(int32, "b"))

    def test_unrelated_self(self, bindings):
        with pytest.raises(TypeError):
            bindings.Field.to_dict(5)

    def test_setter_during_to_dict_is_refused(self, bindings, monkeypatch):
        import kvt.core.modeling as modeling

        f = bindings.Field(bindings.DataType.time32("ms"), "x")
        seen = []

        def unit(text):
            try:
                f._name = "changed"
            except RuntimeError as e:
                seen.append(str(e))
            return text

        monkeypatch.setattr(modeling, "DurationUnit", unit)
        assert f.to_dict() == {"data-type": {"time32": {"unit": "ms"}}}
        assert seen == ["Already borrowed"] and f._name == "x"

    def test_surface(self, bindings):
        cls = bindings.Field
        assert cls.__module__ == "kvt.core._bindings"
        assert cls.__text_signature__ == "(data_type, name=None)"
        assert cls.__deepcopy__.__text_signature__ == "($self, _memo)"
        assert cls.__copy__.__text_signature__ == "($self)"
        assert cls.to_dict.__doc__ is None
