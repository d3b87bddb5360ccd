"""PrimitiveType and DurationUnit: members, int(), repr, comparison and hashing."""

import pytest

PRIMITIVE_MEMBERS = [
    "String", "Utf8", "Bool", "Date", "Number", "Int", "Float", "Double", "Vector", "Uint8", "Uint16",
    "Uint32", "Uint64", "Int8", "Int16", "Int32", "Int64", "Float16", "Float32", "Float64", "Date32",
    "Date64", "Binary", "LargeBinary", "LargeString", "LargeUtf8", "BinaryView", "StringView",
]
UNIT_MEMBERS = ["Milliseconds", "Microseconds", "Nanoseconds", "Seconds"]


def test_members_in_order(yaml_schemas):
    P, U = yaml_schemas.PrimitiveType, yaml_schemas.DurationUnit
    for ordinal, name in enumerate(PRIMITIVE_MEMBERS):
        member = getattr(P, name)
        assert int(member) == ordinal
        assert repr(member) == str(member) == f"PrimitiveType.{name}"
    for ordinal, name in enumerate(UNIT_MEMBERS):
        member = getattr(U, name)
        assert int(member) == ordinal
        assert repr(member) == str(member) == f"DurationUnit.{name}"
    assert P.Int is P.Int and U.Seconds is U.Seconds


@pytest.mark.parametrize(
    "name, expected",
    [("String", -4800647303603446203), ("Utf8", 2206609067086327257), ("Int", -2652361773392756964)],
)
def test_primitive_hash_is_stable(yaml_schemas, name, expected):
    assert hash(getattr(yaml_schemas.PrimitiveType, name)) == expected


def test_primitive_equality_with_members_and_integers(yaml_schemas):
    P = yaml_schemas.PrimitiveType
    assert P.Int == 5 and 5 == P.Int and not (P.Int != 5)
    assert P.Utf8 == True and P.String == False  # noqa: E712 (booleans are integers)
    assert P.Int != P.Int8 and P.Int == P.Int
    for other in (5.0, "int", 2**70, None, 2):
        assert not (P.Int == other) and P.Int != other
    # Equal to 5 but hashed apart from it: a set holds both.
    assert len({P.Int, 5}) == 2
    with pytest.raises(TypeError):
        P.Int < P.Int8  # noqa: B015


def test_duration_unit_compares_by_identity(yaml_schemas):
    C, U = yaml_schemas.ComplexType, yaml_schemas.DurationUnit
    read_back = C.Duration(U.Seconds).unit
    assert U.Seconds == U.Seconds
    assert read_back != U.Seconds and read_back is not U.Seconds
    assert int(read_back) == int(U.Seconds) and repr(read_back) == repr(U.Seconds)
    assert U.Seconds != 3
    assert hash(U.Seconds) == object.__hash__(U.Seconds)


@pytest.mark.parametrize("cls_name, args", [("PrimitiveType", ()), ("DurationUnit", (3,))])
def test_no_constructor_and_no_subclass(yaml_schemas, cls_name, args):
    cls = getattr(yaml_schemas, cls_name)
    with pytest.raises(TypeError, match=f"^No constructor defined for {cls_name}$"):
        cls(*args)
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})
    assert cls.__module__ == "builtins" and cls.__name__ == cls_name


def test_unit_argument_must_be_a_member(yaml_schemas):
    C, P = yaml_schemas.ComplexType, yaml_schemas.PrimitiveType
    with pytest.raises(TypeError, match=r"^argument 'unit': 'str' object cannot be converted to 'DurationUnit'$"):
        C.Time32("ms")
    for bad, type_name in ((3, "int"), (P.Int, "PrimitiveType"), (None, "NoneType")):
        with pytest.raises(TypeError, match=rf"^argument 'unit': '{type_name}' object cannot be converted"):
            C.Time64(bad)
