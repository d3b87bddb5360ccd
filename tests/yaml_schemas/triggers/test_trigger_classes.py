"""Trigger classes: construction, the wrappers and clone_with_new_target_table."""

import collections

import pytest


@pytest.fixture
def data_trigger(yaml_schemas):
    ys = yaml_schemas

    def make(pairs):
        return ys.DataTrigger(
            ys.OpaqueConfig(pairs), ys.DataTriggerTypes.DataChanged, ys.ServiceReference("s"), ys.DataTriggerMetadata("n", {})
        )

    return make


def test_construction(yaml_schemas, manifest_dict):
    # The classes have no properties: what each holds shows in the manifest that writes it.
    ys = yaml_schemas
    meta = ys.ScheduledTriggerMetadata(None, {"owner": "o"})
    trigger = ys.ScheduledTrigger("0 * * * *", meta)
    data = [ys.DataTrigger(ys.OpaqueConfig([("a", 1)]), ys.DataTriggerTypes.DataChanged, ys.ServiceReference("s"),
                           ys.DataTriggerMetadata(name="n", extra={})),
            ys.DataTrigger(ys.OpaqueConfig([]), ys.DataTriggerTypes.DataChanged, ys.ServiceReference("t"),
                           ys.DataTriggerMetadata(None, {"k": "v"}))]
    source = ys.SourceAlignedInput(ys.OpaqueConfig([]), None, "svc", [ys.UniqueTrigger(t) for t in data])
    inputs = ys.ManifestInputs(None, {"i": ys.Input.SourceAlignedInput(source)},
                               [ys.GlobalTrigger(trigger), ys.GlobalTrigger(ys.ScheduledTrigger(cron_schedule="", metadata=None))])
    assert manifest_dict(inputs=inputs)["inputs"] == {
        "sources": {"i": {"service": "svc", "triggers": [
            {"config": {"a": 1}, "kind": "data-changed", "metadata": {"name": "n"}, "service": "s"},
            {"kind": "data-changed", "metadata": {"k": "v"}, "service": "t"}]}},
        "triggers": [{"cronSchedule": "0 * * * *", "metadata": {"owner": "o"}}, {"cronSchedule": ""}],
    }


@pytest.mark.parametrize(
    "build,message",
    [
        (lambda ys: ys.ScheduledTrigger("c"), "ScheduledTrigger.__new__() missing 1 required positional argument: 'metadata'"),
        (lambda ys: ys.ScheduledTrigger("c", ys.DataTriggerMetadata(None, {})),
         "argument 'metadata': 'DataTriggerMetadata' object cannot be converted to 'ScheduledTriggerMetadata'"),
        (lambda ys: ys.ScheduledTrigger(5, None), "argument 'cron_schedule': 'int' object cannot be converted to 'PyString'"),
        (lambda ys: ys.ScheduledTriggerMetadata(None, None), "argument 'extra': 'NoneType' object cannot be converted to 'PyDict'"),
        (lambda ys: ys.DataTriggerMetadata(None, collections.OrderedDict(a=1)), "argument 'extra': 'int' object cannot be converted to 'PyString'"),
        (lambda ys: ys.DataTriggerMetadata(None, {1: "a"}), "argument 'extra': 'int' object cannot be converted to 'PyString'"),
        (lambda ys: ys.DataTriggerMetadata(None, collections.ChainMap({})),
         "argument 'extra': 'ChainMap' object cannot be converted to 'PyDict'"),
        (lambda ys: ys.DataTriggerMetadata(5, {}), "argument 'name': 'int' object cannot be converted to 'PyString'"),
        (lambda ys: ys.DataTrigger({}, ys.DataTriggerTypes.DataChanged, ys.ServiceReference("s"), None),
         "argument 'config': 'dict' object cannot be converted to 'OpaqueConfig'"),
        (lambda ys: ys.DataTrigger(ys.OpaqueConfig([]), "data-changed", ys.ServiceReference("s"), None),
         "argument 'kind': 'str' object cannot be converted to 'DataTriggerTypes'"),
        (lambda ys: ys.DataTrigger(ys.OpaqueConfig([]), ys.DataTriggerTypes.DataChanged, "s", None),
         "argument 'service': 'str' object cannot be converted to 'ServiceReference'"),
        (lambda ys: ys.DataTrigger(ys.OpaqueConfig([]), ys.DataTriggerTypes.DataChanged, ys.ServiceReference("s"),
                                   ys.ScheduledTriggerMetadata(None, {})),
         "argument 'metadata': 'ScheduledTriggerMetadata' object cannot be converted to 'DataTriggerMetadata'"),
        (lambda ys: ys.GlobalTrigger(None), "argument 'trigger': 'NoneType' object cannot be converted to 'ScheduledTrigger'"),
        (lambda ys: ys.UniqueTrigger(ys.ScheduledTrigger("c", None)),
         "argument 'trigger': 'ScheduledTrigger' object cannot be converted to 'DataTrigger'"),
    ],
)
def test_refusals(yaml_schemas, build, message):
    with pytest.raises(TypeError) as raised:
        build(yaml_schemas)
    assert str(raised.value) == message


def test_unique_trigger_gives_copies(yaml_schemas, data_trigger):
    trigger = data_trigger([("target-table", "t")])
    unique = yaml_schemas.UniqueTrigger(trigger)
    first, second = unique.trigger, unique.trigger
    assert type(first) is yaml_schemas.DataTrigger
    assert first is not second and first is not trigger
    with pytest.raises(AttributeError):
        unique.trigger = trigger


def test_clone_with_new_target_table(yaml_schemas, data_trigger):
    trigger = data_trigger([("target-table", {"db": "x"}), ("after", 1)])
    clone = trigger.clone_with_new_target_table("new")
    assert type(clone) is yaml_schemas.DataTrigger and clone is not trigger
    assert yaml_schemas.DataTrigger.clone_with_new_target_table.__text_signature__ == "($self, new_table_name)"
    assert trigger.clone_with_new_target_table(new_table_name="n") is not None
    with pytest.raises(TypeError) as raised:
        trigger.clone_with_new_target_table(5)
    assert str(raised.value) == "argument 'new_table_name': 'int' object cannot be converted to 'PyString'"


@pytest.mark.parametrize("pairs", [[], [("target_table", "t")], [("targetTable", "t")]])
def test_clone_without_target_table(yaml_schemas, data_trigger, pairs):
    with pytest.raises(Exception) as raised:
        data_trigger(pairs).clone_with_new_target_table("new")
    assert type(raised.value) is Exception
    assert str(raised.value) == "no entry found for key"
