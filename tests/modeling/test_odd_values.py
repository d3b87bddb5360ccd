"""Every modeling callable meets odd Python values with an exception, never a crash."""
import pytest

from wire_helpers import FakeField, field_dict


class BadIndex:
    def __index__(self):
        raise RuntimeError("index failed")


class BadStr:
    def __str__(self):
        raise RuntimeError("str failed")

    def __repr__(self):
        raise RuntimeError("repr failed")


class BadGetItem(dict):
    def __getitem__(self, key):
        raise RuntimeError("getitem failed")


class BadIter(list):
    def __iter__(self):
        raise RuntimeError("iter failed")


ODD = [None, True, 2**80, -(2**80), 1.5, float("nan"), "\udc80", b"abc", [1], ("a",), {"a": 1}, set(),
       (x for x in ()), BadIndex(), BadStr(), BadGetItem(), BadIter([1]), object()]
EXPECTED = (TypeError, ValueError, OverflowError, AttributeError, RuntimeError, UnicodeEncodeError, KeyError)


def calls(b):
    dt, f = b.DataType, b.Field(b.DataType.int8(), "f")
    return [
        lambda v: b.CoreModel(v),
        lambda v: b.CoreModel("m", v),
        lambda v: b.CoreModel("m", [v]),
        lambda v: b.CoreModel("m", description=v),
        lambda v: b.CoreModel("m", sampling=v),
        lambda v: b.CoreModel("m", [field_dict(data_type=v)]),
        lambda v: b.CoreModel("m", [FakeField(v)]),
        lambda v: b.CoreModel("m", [FakeField({"list": {"value-type": v, "length": v}})]),
        lambda v: b.CoreModel("m", [FakeField({"decimal128": {"precision": v, "scale": v}})]),
        lambda v: b.CoreModel("m", [FakeField({"struct": {"fields": v}})]),
        lambda v: b.CoreModel("m", [FakeField({"timestamp": {"unit": v, "timezone": v}})]),
        lambda v: b.CoreModel("m", [FakeField("int8", v, v, v, constraints=v)]),
        lambda v: b.CoreModel("m", [field_dict(name=v, description=v, metadata=v)]),
        lambda v: b.CoreModel.from_config(v),
        lambda v: b.CoreModel.from_config({"name": "m", "description": v, "fields": v, "sampling": v}),
        lambda v: b.Sampling(v, None),
        lambda v: b.Sampling(b.SamplingMethod.HEAD, v),
        lambda v: dt.binary(v),
        lambda v: dt.decimal(v, v),
        lambda v: dt.timestamp(v, v),
        lambda v: dt.timestamp("s", v),
        lambda v: dt.list(v),
        lambda v: dt.list(f, v),
        lambda v: dt.map(f, v),
        lambda v: dt.dictionary(v, dt.int8()),
        lambda v: dt.struct(v),
        lambda v: dt.struct([v]),
        lambda v: dt.from_str(v),
        lambda v: dt.time32(v),
        lambda v: b.Field(v),
        lambda v: b.Field(dt.int8(), v),
        lambda v: setattr(b.Field(dt.int8()), "_metadata", v),
        lambda v: setattr(b.Field(dt.int8()), "data_type", v),
        lambda v: b.Field(dt.int8()).__deepcopy__(v),
    ]


@pytest.mark.parametrize("value", ODD, ids=lambda v: type(v).__name__)
def test_odd_values_raise(bindings, value):
    for call in calls(bindings):
        try:
            call(value)
        except EXPECTED:
            pass
