"""SecretString and SupportedFormat, and the argument handling every bound callable shares."""
import pytest


class BadIndex:
    def __index__(self):
        raise RuntimeError("index failed")


class BadStr:
    def __str__(self):
        raise RuntimeError("str failed")


class BadBool:
    def __bool__(self):
        raise RuntimeError("bool failed")


ODD_VALUES = [
    (None, "NoneType"),
    (True, "bool"),
    (2**80, "int"),
    (1.5, "float"),
    (b"abc", "bytes"),
    ([1], "list"),
    (("a",), "tuple"),
    ({"a": 1}, "dict"),
    ((x for x in ()), "generator"),
    (BadIndex(), "BadIndex"),
    (BadStr(), "BadStr"),
    (BadBool(), "BadBool"),
]


@pytest.mark.parametrize("value, type_name", ODD_VALUES)
def test_secret_string_refuses_non_str(bindings, value, type_name):
    message = f"argument 'value': '{type_name}' object cannot be converted to 'PyString'"
    with pytest.raises(TypeError) as construct:
        bindings.SecretString(value)
    assert str(construct.value) == message
    secret = bindings.SecretString("kept")
    with pytest.raises(TypeError) as assign:
        secret.value = value
    assert str(assign.value) == message
    assert secret.value == "kept"


def test_secret_string_lone_surrogate_is_an_error_not_a_crash(bindings):
    with pytest.raises(UnicodeEncodeError):
        bindings.SecretString("\udc80")


def test_secret_string_masks_its_text(bindings):
    secret = bindings.SecretString(value="hunter2")
    assert repr(secret) == str(secret) == "********"
    assert repr(bindings.SecretString("")) == "********"
    assert secret.value == "hunter2"
    secret.value = "new"
    assert secret.value == "new" and repr(secret) == "********"
    assert "hunter2" not in repr(secret)
    with pytest.raises(AttributeError, match="^can't delete attribute$"):
        del secret.value
    assert bindings.SecretString("a") != bindings.SecretString("a")
    assert hash(secret) == hash(secret)


def test_secret_string_class_surface(bindings):
    cls = bindings.SecretString
    assert cls.__module__ == "builtins"
    assert cls.__text_signature__ == "(value)"
    assert not cls.__doc__
    with pytest.raises(TypeError):

        class Sub(cls):
            pass

    with pytest.raises(AttributeError):
        cls("x").other = 1


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda c: c(), "SecretString.__new__() missing 1 required positional argument: 'value'"),
        (lambda c: c("a", "b"), "SecretString.__new__() takes 1 positional arguments but 2 were given"),
        (lambda c: c("a", value="b"), "SecretString.__new__() got multiple values for argument 'value'"),
        (lambda c: c(valu="b"), "SecretString.__new__() got an unexpected keyword argument 'valu'"),
    ],
)
def test_argument_binding_messages(bindings, call, message):
    with pytest.raises(TypeError) as info:
        call(bindings.SecretString)
    assert str(info.value) == message


def test_supported_format_members(bindings):
    fmt = bindings.SupportedFormat
    expected = [("CSV", 0, "csv"), ("PARQUET", 1, "parquet"), ("JSON", 2, "json"), ("PDF", 3, "pdf")]
    for name, code, text in expected:
        member = getattr(fmt, name)
        assert member is getattr(fmt, name)
        assert repr(member) == str(member) == f"SupportedFormat.{name}"
        assert int(member) == code
        assert member.to_string() == text
    assert fmt.__module__ == "kvt.core._bindings"
    assert fmt.to_string.__text_signature__ == "($self)"
    assert fmt.JSON > fmt.CSV and fmt.CSV < fmt.PARQUET < fmt.JSON < fmt.PDF
    assert fmt.PDF <= fmt.PDF and fmt.PDF >= fmt.PDF and fmt.PDF == fmt.PDF
    assert fmt.CSV != fmt.PDF
    assert (fmt.CSV == 0) is False and (fmt.CSV != 0) is True


def test_supported_format_refusals(bindings):
    fmt = bindings.SupportedFormat
    with pytest.raises(TypeError, match="^No constructor defined for SupportedFormat$"):
        fmt()
    with pytest.raises(TypeError):
        fmt.CSV < 1
    for action in (lambda: hash(fmt.CSV), lambda: {fmt.CSV}, lambda: {fmt.CSV: 1}):
        with pytest.raises(TypeError, match="unhashable"):
            action()
    with pytest.raises(TypeError):
        [1, 2][fmt.PARQUET]
    with pytest.raises(TypeError):
        fmt.CSV.to_string(1)


def test_booleans_accept_numpy_bool_only(yaml_schemas):
    np = pytest.importorskip("numpy")
    metadata = yaml_schemas.ModelMetadata(document_collection=None, deprecated=np.bool_(True))
    assert metadata.deprecated is True
    for value, type_name in [(1, "int"), (np.int64(1), "int64"), ("true", "str")]:
        with pytest.raises(TypeError) as info:
            yaml_schemas.ModelMetadata(None, value)
        assert str(info.value) == f"argument 'deprecated': '{type_name}' object cannot be converted to 'PyBool'"
