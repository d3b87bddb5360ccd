"""ComplexType and its fourteen variant classes: construction, copies, properties, matching."""

import pytest


@pytest.fixture
def ys(yaml_schemas):
    return yaml_schemas


def prim(ys, name="Int64"):
    return ys.DataType.PrimitiveType(getattr(ys.PrimitiveType, name))


def field(ys, name=None, member="Int64"):
    return ys.Field(prim(ys, member), None, None, None, name, None, None)


VARIANTS = [
    ("FixedBinary", "(length)", ("length",)),
    ("Timestamp", "(timezone, unit)", ("timezone", "unit")),
    ("Duration", "(unit)", ("unit",)),
    ("Time32", "(unit)", ("unit",)),
    ("Time64", "(unit)", ("unit",)),
    ("List", "(value_type)", ("value_type",)),
    ("LargeList", "(value_type)", ("value_type",)),
    ("ListView", "(value_type)", ("value_type",)),
    ("LargeListView", "(value_type)", ("value_type",)),
    ("Struct", "(fields)", ("fields",)),
    ("Decimal128", "(precision, scale)", ("precision", "scale")),
    ("Map", "(key_type, value_type)", ("key_type", "value_type")),
    ("Dictionary", "(key_type, value_type)", ("key_type", "value_type")),
    ("VectorEmbeddings", "(dimensions)", ("dimensions",)),
]


def test_union_and_variant_classes(ys):
    C = ys.ComplexType
    assert [k for k in vars(C) if not k.startswith("_")] == [v[0] for v in VARIANTS]
    for name, signature, match_args in VARIANTS:
        cls = getattr(C, name)
        assert cls is getattr(C, name)
        assert cls.__name__ == cls.__qualname__ == f"ComplexType_{name}"
        assert cls.__module__ == "builtins" and cls.__text_signature__ == signature
        assert cls.__match_args__ == match_args and issubclass(cls, C)
        with pytest.raises(TypeError):
            type("Sub", (cls,), {})
    assert not hasattr(ys, "ComplexType_List") and C.__module__ == "builtins"
    with pytest.raises(TypeError, match="^No constructor defined for ComplexType$"):
        C()
    Sub = type("Sub", (C,), {})
    with pytest.raises(TypeError, match="^No constructor defined for Sub$"):
        Sub()


def test_list_like_copies(ys):
    C = ys.ComplexType
    f = field(ys, "item")
    for cls in (C.List, C.LargeList, C.ListView, C.LargeListView):
        lst = cls(f)
        assert isinstance(lst, C) and type(lst) is cls
        a, b = lst.value_type, lst.value_type
        assert a is not b and a.name == "item"
        a.name = "changed"
        f.name = "changed too"
        assert lst.value_type.name == "item"
        f.name = "item"
        with pytest.raises(AttributeError):
            lst.value_type = f
        with pytest.raises(AttributeError):
            del lst.value_type
        with pytest.raises(AttributeError):
            lst.other = 1
    assert ys.DataType.ComplexType(C.List(value_type=f)) == ys.DataType.ComplexType(C.List(f))
    assert C.List(f) != C.List(f)  # identity only


def test_struct_fields(ys):
    C = ys.ComplexType
    assert C.Struct([]).fields == []
    s = C.Struct((field(ys, "a"), field(ys, "b")))
    fields = s.fields
    assert type(fields) is list and [f.name for f in fields] == ["a", "b"] and s.fields[0] is not fields[0]
    assert C.Struct(b"").fields == []


def test_map_and_dictionary(ys):
    C, D = ys.ComplexType, ys.DataType
    m = C.Map(field(ys, "k"), field(ys, "v"))
    match m:
        case C.Map(k, v):
            assert (k.name, v.name) == ("k", "v")
        case _:
            pytest.fail("no match")
    d = C.Dictionary(prim(ys, "Utf8"), D.ComplexType(C.List(field(ys))))
    assert d.key_type == prim(ys, "Utf8") and d.key_type is not d.key_type
    assert type(d.value_type) is D.ComplexType and type(d.value_type._0) is C.List


def test_parameterised_variants(ys):
    C, U = ys.ComplexType, ys.DurationUnit
    assert C.FixedBinary(2**64 - 1).length == 2**64 - 1 and C.FixedBinary(True).length == 1
    assert C.VectorEmbeddings(dimensions=1536).dimensions == 1536
    dec = C.Decimal128(38, 10)
    assert (dec.precision, dec.scale) == (38, 10) and C.Decimal128(255, 0).precision == 255
    match dec:
        case C.Decimal128(p, s):
            assert (p, s) == (38, 10)
    ts = C.Timestamp("UTC", U.Milliseconds)
    assert ts.timezone == "UTC" and C.Timestamp(None, U.Seconds).timezone is None
    match ts:
        case C.Timestamp(tz, unit):
            assert tz == "UTC" and int(unit) == 0
    t32 = C.Time32(U.Milliseconds)
    assert t32.unit is not t32.unit and int(t32.unit) == 0
    with pytest.raises(AttributeError):
        t32.unit = U.Seconds
    assert int(t32.unit) == 0


@pytest.mark.parametrize(
    "call, exc, message",
    [
        (lambda ys, f: ys.ComplexType.List(), TypeError,
         "ComplexType_List.__new__() missing 1 required positional argument: 'value_type'"),
        (lambda ys, f: ys.ComplexType.Map(), TypeError,
         "ComplexType_Map.__new__() missing 2 required positional arguments: 'key_type' and 'value_type'"),
        (lambda ys, f: ys.ComplexType.Map(f), TypeError,
         "ComplexType_Map.__new__() missing 1 required positional argument: 'value_type'"),
        (lambda ys, f: ys.ComplexType.List(f, f), TypeError,
         "ComplexType_List.__new__() takes 1 positional arguments but 2 were given"),
        (lambda ys, f: ys.ComplexType.List(x=f), TypeError,
         "ComplexType_List.__new__() got an unexpected keyword argument 'x'"),
        (lambda ys, f: ys.ComplexType.List(f, value_type=f), TypeError,
         "ComplexType_List.__new__() got multiple values for argument 'value_type'"),
        (lambda ys, f: ys.ComplexType.List("int"), TypeError,
         "argument 'value_type': 'str' object cannot be converted to 'Field'"),
        (lambda ys, f: ys.ComplexType.Map(f, None), TypeError,
         "argument 'value_type': 'NoneType' object cannot be converted to 'Field'"),
        (lambda ys, f: ys.ComplexType.Struct("ab"), TypeError, "argument 'fields': Can't extract `str` to `Vec`"),
        (lambda ys, f: ys.ComplexType.Struct(5), TypeError, "argument 'fields': 'int' object cannot be converted to 'Sequence'"),
        (lambda ys, f: ys.ComplexType.Struct({}), TypeError, "argument 'fields': 'dict' object cannot be converted to 'Sequence'"),
        (lambda ys, f: ys.ComplexType.Struct([f, 1]), TypeError, "argument 'fields': 'int' object cannot be converted to 'Field'"),
        (lambda ys, f: ys.ComplexType.Struct(b"x"), TypeError, "argument 'fields': 'int' object cannot be converted to 'Field'"),
        (lambda ys, f: ys.ComplexType.Dictionary(ys.ComplexType.List(f), f.data_type), TypeError,
         "argument 'key_type': 'ComplexType_List' object cannot be converted to 'DataType'"),
        (lambda ys, f: ys.ComplexType.Dictionary(f.data_type, ys.PrimitiveType.Int), TypeError,
         "argument 'value_type': 'PrimitiveType' object cannot be converted to 'DataType'"),
        (lambda ys, f: ys.ComplexType.Timestamp(unit=ys.DurationUnit.Seconds), TypeError,
         "ComplexType_Timestamp.__new__() missing 1 required positional argument: 'timezone'"),
        (lambda ys, f: ys.ComplexType.Timestamp(5, "ms"), TypeError,
         "argument 'timezone': 'int' object cannot be converted to 'PyString'"),
        (lambda ys, f: ys.ComplexType.Decimal128(256, 2), OverflowError, "out of range integral type conversion attempted"),
        (lambda ys, f: ys.ComplexType.Decimal128(10, -1), OverflowError, "out of range integral type conversion attempted"),
        (lambda ys, f: ys.ComplexType.Decimal128("10", 2), TypeError,
         "argument 'precision': 'str' object cannot be interpreted as an integer"),
        (lambda ys, f: ys.ComplexType.FixedBinary(-1), OverflowError, "can't convert negative int to unsigned"),
        (lambda ys, f: ys.ComplexType.FixedBinary(2**64), OverflowError, None),
        (lambda ys, f: ys.ComplexType.VectorEmbeddings(1.5), TypeError, "argument 'dimensions': "),
    ],
)
def test_constructor_errors(ys, call, exc, message):
    with pytest.raises(exc) as info:
        call(ys, field(ys))
    if message is not None:
        assert str(info.value).startswith(message)
        if not message.endswith(": "):
            assert str(info.value) == message


def test_struct_iterator_errors_pass_unchanged(ys):
    class Bad:
        def __len__(self):
            return 1

        def __getitem__(self, i):
            raise KeyError("boom")

    with pytest.raises(KeyError):
        ys.ComplexType.Struct(Bad())


def test_nesting_is_bounded(ys):
    C, D = ys.ComplexType, ys.DataType
    d = prim(ys)
    with pytest.raises(ValueError, match="^data types nest at most 256 levels deep$"):
        for _ in range(300):
            d = D.ComplexType(C.Dictionary(d, prim(ys)))
    f = field(ys)
    with pytest.raises(ValueError):
        for _ in range(300):
            f = ys.Field(D.ComplexType(C.List(f)), None, None, None, None, None, None)
