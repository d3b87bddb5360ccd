"""KeyboardInterrupt and MemoryError raised by Python code that a conversion of a Python value calls
(`__index__`, `__getitem__`, `__iter__`, `__len__`, a key's `__str__`) reach the caller unchanged,
the very exception object raised; any other error met there keeps the conversion's own answer."""

import sys

import pytest


class IndexRaising:
    def __init__(self, error):
        self.error = error

    def __index__(self):
        raise self.error


class GetitemRaising:
    def __init__(self, error):
        self.error = error

    def __len__(self):
        return 2

    def __getitem__(self, i):
        raise self.error


class IterRaising:
    def __init__(self, error):
        self.error = error

    def __len__(self):
        return 2

    def __getitem__(self, i):
        return i

    def __iter__(self):
        raise self.error


# Only sizes the first block: a failing __len__ is no refusal.
class LenRaising:
    def __init__(self, error):
        self.error = error

    def __len__(self):
        raise self.error

    def __getitem__(self, i):
        if i > 1:
            raise IndexError(i)
        return i


class StrRaising:
    def __init__(self, error):
        self.error = error

    def __str__(self):
        raise self.error


JSON = "Unsupported type for serialization to JSON"

# How each public constructor converts `value`, and its refusal of a value it cannot take.
CONVERSIONS = {
    "ContextData": (lambda b, ys, value: b.ContextData("t", {"k": value}, []), lambda value: JSON),
    "ReadContext data": (lambda b, ys, value: b.ReadContext("n", "t", {"k": value}), lambda value: JSON),
    "ReadContext attributes": (lambda b, ys, value: b.ReadContext("n", "t", None, {"k": value}), lambda value: JSON),
    "OpaqueConfig": (lambda b, ys, value: ys.OpaqueConfig([("k", value)]),
                     lambda value: f"Unsupported type {type(value).__name__} for OpaqueConfig"),
}
# The hooks each conversion reaches: only OpaqueConfig's asks a sequence for its length.
CASES = [(name, hook) for name in CONVERSIONS for hook in (IndexRaising, GetitemRaising, IterRaising, LenRaising)
         if hook is not LenRaising or name == "OpaqueConfig"]
IDS = [f"{name}-{hook.__name__}" for name, hook in CASES]


@pytest.fixture(scope="module")
def ys(bindings):
    import kvt.core.yaml_schemas as module

    return module


@pytest.mark.parametrize("make_error", [KeyboardInterrupt, MemoryError], ids=["KeyboardInterrupt", "MemoryError"])
@pytest.mark.parametrize("name, hook", CASES, ids=IDS)
def test_interrupt_and_memory_errors_pass_through(bindings, ys, name, hook, make_error):
    error = make_error()
    with pytest.raises(make_error) as info:
        CONVERSIONS[name][0](bindings, ys, hook(error))
    assert info.value is error


@pytest.mark.parametrize("name, hook", CASES, ids=IDS)
def test_other_errors_keep_the_conversions_answer(bindings, ys, name, hook):
    convert = CONVERSIONS[name]
    value = hook(ValueError("from the hook"))
    if hook is LenRaising:
        convert[0](bindings, ys, value)  # the length was only a hint
        return
    with pytest.raises(Exception) as info:
        convert[0](bindings, ys, value)
    assert type(info.value) is Exception
    assert str(info.value) == convert[1](value)


# The failure of a key's text other than these two is no failure of the conversion: it goes to the
# interpreter's unraisable hook, captured here, so that any other unraisable report fails the test.
@pytest.mark.filterwarnings("error::pytest.PytestUnraisableExceptionWarning")
def test_a_key_whose_text_fails(bindings, monkeypatch):
    reported = []
    monkeypatch.setattr(sys, "unraisablehook", reported.append)
    error = KeyboardInterrupt()
    with pytest.raises(KeyboardInterrupt) as info:
        bindings.ContextData("t", {StrRaising(error): 1}, [])
    assert info.value is error
    assert reported == []
    # Any other failure is reported to the unraisable hook and the key described by its type.
    failure = ValueError("no text")
    key = StrRaising(failure)
    context = bindings.ContextData("t", {key: 1}, [])
    assert context.data == {"<unprintable StrRaising object>": 1}
    assert [(r.exc_value, r.object) for r in reported] == [(failure, key)]


def test_the_next_call_is_not_affected(bindings):
    with pytest.raises(KeyboardInterrupt):
        bindings.ContextData("t", {"k": IndexRaising(KeyboardInterrupt())}, [])
    assert bindings.ContextData("t", {"k": [1, 2]}, []).data == {"k": [1, 2]}
