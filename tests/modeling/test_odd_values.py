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


# The odd values a parameter takes, by type name: None where it is optional, True where it takes
# an integer (a bool is one), a dict (and a dict subclass, read as a dict) where it takes a mapping.
NOTHING = set()
OPTIONAL = {"NoneType"}
INTEGER = {"bool"}
OPTIONAL_INTEGER = OPTIONAL | INTEGER
MAPPING = {"dict", "BadGetItem"}
OPTIONAL_MAPPING = OPTIONAL | {"BadGetItem"}  # {"a": 1} is refused there: metadata values are texts


def calls(b):
    """Each call with the odd values it takes; every other odd value must raise."""
    dt, f = b.DataType, b.Field(b.DataType.int8(), "f")
    return [
        (lambda v: b.CoreModel(v), NOTHING),
        (lambda v: b.CoreModel("m", v), OPTIONAL),
        (lambda v: b.CoreModel("m", [v]), NOTHING),
        (lambda v: b.CoreModel("m", description=v), OPTIONAL),
        (lambda v: b.CoreModel("m", sampling=v), OPTIONAL),
        (lambda v: b.CoreModel("m", [field_dict(data_type=v)]), NOTHING),
        (lambda v: b.CoreModel("m", [FakeField(v)]), NOTHING),
        (lambda v: b.CoreModel("m", [FakeField({"list": {"value-type": v, "length": v}})]), NOTHING),
        (lambda v: b.CoreModel("m", [FakeField({"decimal128": {"precision": v, "scale": v}})]), INTEGER),
        (lambda v: b.CoreModel("m", [FakeField({"struct": {"fields": v}})]), NOTHING),
        (lambda v: b.CoreModel("m", [FakeField({"timestamp": {"unit": v, "timezone": v}})]), NOTHING),
        (lambda v: b.CoreModel("m", [FakeField("int8", v, v, v, constraints=v)]), NOTHING),
        (lambda v: b.CoreModel("m", [field_dict(name=v, description=v, metadata=v)]), NOTHING),
        (lambda v: b.CoreModel.from_config(v), NOTHING),
        (lambda v: b.CoreModel.from_config({"name": "m", "description": v, "fields": v, "sampling": v}), NOTHING),
        (lambda v: b.Sampling(v, None), NOTHING),
        (lambda v: b.Sampling(b.SamplingMethod.HEAD, v), OPTIONAL_INTEGER),
        (lambda v: dt.binary(v), OPTIONAL_INTEGER),
        (lambda v: dt.decimal(v, v), INTEGER),
        (lambda v: dt.timestamp(v, v), NOTHING),
        (lambda v: dt.timestamp("s", v), OPTIONAL),
        (lambda v: dt.list(v), NOTHING),
        (lambda v: dt.list(f, v), OPTIONAL_INTEGER),
        (lambda v: dt.map(f, v), NOTHING),
        (lambda v: dt.dictionary(v, dt.int8()), NOTHING),
        (lambda v: dt.struct(v), NOTHING),
        (lambda v: dt.struct([v]), NOTHING),
        (lambda v: dt.from_str(v), NOTHING),
        (lambda v: dt.time32(v), NOTHING),
        (lambda v: b.Field(v), NOTHING),
        (lambda v: b.Field(dt.int8(), v), OPTIONAL),
        (lambda v: setattr(b.Field(dt.int8()), "_metadata", v), OPTIONAL_MAPPING),
        (lambda v: setattr(b.Field(dt.int8()), "data_type", v), NOTHING),
        (lambda v: b.Field(dt.int8()).__deepcopy__(v), MAPPING),
    ]


@pytest.mark.parametrize("value", ODD, ids=lambda v: type(v).__name__)
def test_odd_values_raise(bindings, value):
    # Every call is made: the ones that take the value return, the others raise an ordinary
    # exception; an exception of another kind, or a crash, ends the test at once.
    outcomes, expected = [], []
    for index, (call, takes) in enumerate(calls(bindings)):
        try:
            call(value)
            outcomes.append((index, "returned"))
        except EXPECTED:
            outcomes.append((index, "raised"))
        expected.append((index, "returned" if type(value).__name__ in takes else "raised"))
    assert outcomes == expected
