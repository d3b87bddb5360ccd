"""TriggerContext, TriggerData and TriggerEvent: their JSON forms and their Python classes."""
import datetime
import json
import re
import threading

import pytest

from context_docs import event, execution_doc, execution_error, read_execution  # noqa: F401

UUID7 = re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
UTC = datetime.timezone.utc


def trigger_doc(items=None, **extra):
    out = {"items": {"t": {"trigger_name": "t", "events": [event()]}} if items is None else items}
    out.update(extra)
    return out


def read_trigger(read_execution, triggered_by):
    return read_execution(execution_doc(triggered_by=triggered_by)).triggered_by


def test_class_facts(bindings):
    tc = bindings.TriggerContext
    assert tc.__module__ == "kvt.core._bindings"
    assert tc.__text_signature__ == "(id, data)"
    assert not tc.__doc__
    assert tc.target_model.__doc__ == (
        "Get the target model being executed, if this is a subtransform execution.\n\n"
        "Returns `None` when executing all models (default behavior).\n"
        "Returns the model name when executing a specific model via the scheduler."
    )
    assert tc.triggers_for.__text_signature__ == "($self, key)"
    assert tc.trigger_names.__text_signature__ == "($self)"
    for name in ("TriggerData", "TriggerEvent"):
        cls = getattr(bindings, name)
        assert cls.__module__ == "builtins" and not cls.__doc__
        with pytest.raises(TypeError, match=f"^No constructor defined for {name}$"):
            cls()


def test_built_from_python(bindings, read_execution):
    empty = bindings.TriggerContext(None, None)
    assert UUID7.match(empty.id)
    assert empty.trigger_names() == [] and empty.triggers_for("a") is None and empty.target_model is None
    data = read_trigger(read_execution, trigger_doc(target_model="m")).triggers_for("t")
    ctx = bindings.TriggerContext(id="run-1", data={"b": data, "B": data, "a": data})
    assert ctx.id == "run-1"
    assert ctx.trigger_names() == ["B", "a", "b"]
    assert ctx.target_model is None
    assert ctx.triggers_for("A") is None
    first, second = ctx.triggers_for("a"), ctx.triggers_for(key="a")
    assert first is not second and first.trigger_name == second.trigger_name == "t"
    assert bindings.TriggerContext("", None).id == ""


@pytest.mark.parametrize(
    "args, message",
    [
        ((5, None), "argument 'id': 'int' object cannot be converted to 'PyString'"),
        ((None, []), "argument 'data': 'list' object cannot be converted to 'PyDict'"),
        ((None, {1: None}), "argument 'data': 'int' object cannot be converted to 'PyString'"),
        ((None, {"a": {}}), "argument 'data': 'dict' object cannot be converted to 'TriggerData'"),
        ((None,), "TriggerContext.__new__() missing 1 required positional argument: 'data'"),
    ],
)
def test_constructor_refusals(bindings, args, message):
    with pytest.raises(TypeError) as info:
        bindings.TriggerContext(*args)
    assert str(info.value) == message


def test_triggers_for_refuses_non_text(bindings):
    with pytest.raises(TypeError, match=r"^argument 'key': 'int' object cannot be converted to 'PyString'$"):
        bindings.TriggerContext(None, None).triggers_for(1)


def test_reading_events(read_execution):
    items = {
        "b": {"trigger_name": "b", "events": []},
        "a": {"trigger_name": "not-a", "events": [event(0), event(1500, value={"z": 1, "y": [2]}), event(-1, id="x")]},
    }
    ctx = read_trigger(read_execution, trigger_doc(items))
    assert ctx.trigger_names() == ["a", "b"]
    data = ctx.triggers_for("a")
    assert data.trigger_name == "not-a"
    e0, e1, e2 = data.events
    assert (e0.type_hint, e0.trigger_version, e0.instance_id) == ("kafka", "1", "i-1")
    assert e0.timestamp == datetime.datetime(1970, 1, 1, tzinfo=UTC)
    assert e1.timestamp == datetime.datetime(1970, 1, 1, 0, 0, 1, 500000, tzinfo=UTC)
    assert str(e2.timestamp) == "1969-12-31 23:59:59.999000+00:00"
    assert e0.timestamp.tzinfo is UTC
    assert list(e1.value) == ["z", "y"]
    assert data.events[0] is not data.events[0]


def test_same_trigger_twice_keeps_the_later_entry(read_execution):
    text = json.dumps(execution_doc())[:-1] + (
        ', "triggered_by": {"items": {"t": {"trigger_name": "first", "events": []}, '
        '"t": {"trigger_name": "second", "events": []}}}}'
    )
    assert read_execution(text).triggered_by.triggers_for("t").trigger_name == "second"


@pytest.mark.parametrize(
    "value, message",
    [([1, 2], "'list' object cannot be converted to 'PyDict'"), (None, "'NoneType' object cannot be converted to 'PyDict'"),
     ("s", "'str' object cannot be converted to 'PyDict'"), (1.5, "'float' object cannot be converted to 'PyDict'")],
)
def test_value_that_is_no_object_fails_only_its_getter(read_execution, value, message):
    e = {"type_hint": "h", "trigger_version": "1", "instance_id": "i", "timestamp": 0, "value": value}
    got = read_trigger(read_execution, trigger_doc({"t": {"trigger_name": "t", "events": [e]}}))
    ev = got.triggers_for("t").events[0]
    with pytest.raises(TypeError) as info:
        ev.value
    assert str(info.value) == message
    assert ev.type_hint == "h"


# The first and the last legal millisecond: -262143-01-01T00:00:00.000Z and 262142-12-31T23:59:59.999Z.
@pytest.mark.parametrize("far", [-8334601228800000, 8210266876799999])
def test_timestamps_beyond_datetime_fail_only_the_getter(read_execution, far):
    got = read_trigger(read_execution, trigger_doc({"t": {"trigger_name": "t", "events": [event(far)]}}))
    ev = got.triggers_for("t").events[0]
    with pytest.raises(ValueError):
        ev.timestamp
    assert ev.instance_id == "i-1"


@pytest.mark.parametrize(
    "triggered_by, message",
    [
        ({"items": {"t": {"trigger_name": "t", "events": [{"type_hint": "h", "trigger_version": "1",
                                                          "instance_id": "i", "value": {}}]}}},
         "missing field `timestamp`"),
        (trigger_doc({"t": {"trigger_name": "t", "events": [event(1.5)]}}),
         "invalid type: floating point `1.5`, expected a unix timestamp in milliseconds"),
        (trigger_doc({"t": {"trigger_name": "t", "events": [event("0")]}}),
         'invalid type: string "0", expected a unix timestamp in milliseconds'),
        (trigger_doc({"t": {"trigger_name": "t", "events": [event(8210266876800000)]}}),
         "value is not a legal timestamp: 8210266876800000"),
        (trigger_doc({"t": {"trigger_name": "t", "events": [event(-8334601228800001)]}}),
         "value is not a legal timestamp: -8334601228800001"),
        ({}, "missing field `items`"),
        ({"items": []}, "invalid type: sequence, expected a map"),
        ({"items": {"t": {"trigger_name": "t", "events": {}}}}, "invalid type: map, expected a sequence"),
        ({"items": {"t": {"events": []}}}, "missing field `trigger_name`"),
        ([{}], "invalid length 1, expected struct TriggerContext with 2 elements"),
        ({"items": {"t": ["t"]}}, "invalid length 1, expected struct TriggerData with 2 elements"),
        ({"items": {"t": ["t", [["h", "1", "i", 0]]]}}, "invalid length 4, expected struct TriggerEvent with 5 elements"),
        ({"items": {"t": ["t", [["h", "1", "i", 0, {}, 1]]]}}, "trailing characters"),
        (5, "invalid type: integer `5`, expected struct TriggerContext"),
        ({"items": {"t": 5}}, "invalid type: integer `5`, expected struct TriggerData"),
        ({"items": {"t": {"trigger_name": "t", "events": [5]}}}, "invalid type: integer `5`, expected struct TriggerEvent"),
    ],
)
def test_reading_errors(execution_error, triggered_by, message):
    assert execution_error(execution_doc(triggered_by=triggered_by)).startswith(message + " at line 1 column ")


def test_array_forms(read_execution):
    ctx = read_trigger(read_execution, [{"t": ["t", [["h", "1", "i", 2000, {"a": 1}]]]}, None])
    ev = ctx.triggers_for("t").events[0]
    assert (ev.type_hint, ev.timestamp.second, ev.value) == ("h", 2, {"a": 1})
    assert ctx.target_model is None


def test_ids_increase_and_stay_unique_across_threads(bindings):
    per_thread = {}

    def make(n):
        per_thread[n] = [bindings.TriggerContext(None, None).id for _ in range(2000)]

    threads = [threading.Thread(target=make, args=(n,)) for n in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    every = [i for ids in per_thread.values() for i in ids]
    assert len(set(every)) == len(every)
    for ids in per_thread.values():
        assert ids == sorted(ids)
        assert all(UUID7.match(i) for i in ids)
