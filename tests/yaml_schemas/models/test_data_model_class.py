"""DataModel: an output model's name with optional visibility, dependency expression and metadata."""
import datetime
import math

import pytest


@pytest.fixture
def dm(ys):
    if not hasattr(ys, "DataModel"):
        pytest.skip("DataModel not built in yet")
    return ys.DataModel


def test_construction(ys, dm):
    assert dm.__text_signature__ == "(url, visibility=None, when=None, metadata=None)"
    assert dm.__doc__.startswith("Output model with optional intra-model dependency expression.\n\nThe `when`")
    d = dm(ys.DataModelReference("orders"))
    dm(ys.DataModelReference("orders"), ys.DataModelVisibility.Private, 'completed("a")', {"a": 1})
    for attr in ("url", "visibility", "when", "metadata"):
        with pytest.raises(AttributeError):
            getattr(d, attr)
    with pytest.raises(TypeError):
        type("Sub", (dm,), {})


@pytest.mark.parametrize(
    "kwargs, kind, message",
    [
        ({"url": "orders"}, TypeError, "argument 'url': 'str' object cannot be converted to 'DataModelReference'"),
        ({"visibility": "public"}, TypeError, "argument 'visibility': 'str' object cannot be converted to 'DataModelVisibility'"),
        ({"when": 5}, TypeError, "argument 'when': 'int' object cannot be converted to 'PyString'"),
        ({"metadata": []}, TypeError, "unexpected type: 'list' object cannot be converted to 'Mapping'"),
        ({"metadata": {1: "a"}}, TypeError, "unexpected type: 'int' object cannot be converted to 'PyString'"),
        ({"metadata": {"a": 18446744073709551616}}, Exception, "JSON number out of range"),
        ({"metadata": {"a": -9223372036854775809}}, Exception, "JSON number out of range"),
        ({"metadata": {"a": b"x"}}, Exception, "invalid type: byte array, expected any valid JSON value"),
        ({"metadata": {"a": bytearray(b"x")}}, TypeError, "unexpected type: 'bytearray' object cannot be converted to 'PyBytes'"),
        ({"metadata": {"a": datetime.date(2020, 1, 1)}}, TypeError, "unsupported type date"),
    ],
)
def test_refusals(ys, dm, kwargs, kind, message):
    args = {"url": ys.DataModelReference("orders")}
    args.update(kwargs)
    with pytest.raises(BaseException) as e:
        dm(**args)
    assert type(e.value) is kind and str(e.value) == message


def test_metadata_values_accepted(ys, dm, manifest_dict):
    # The class has no properties: what it holds shows in the manifest output that writes it.
    # Tuples and sets become lists, NaN null; the integers at both ends of the range stay integers.
    model = dm(ys.DataModelReference("orders"), None, None,
               {"b": {"l": [True, None, 1.5, (1, 2), {3}, math.nan]}, "a": 18446744073709551615, "c": -9223372036854775808})
    (written,) = manifest_dict(output=ys.ManifestOutput([model], {}, None, None, None))["output"]["models"]
    assert written == {"url": "orders", "metadata": {
        "b": {"l": [True, None, 1.5, [1, 2], [3], None]}, "a": 18446744073709551615, "c": -9223372036854775808}}
    assert [type(written["metadata"][k]) for k in ("a", "c")] == [int, int]
    assert [type(v) for v in written["metadata"]["b"]["l"]] == [bool, type(None), float, list, list, type(None)]


def test_self_containing_metadata_is_refused(ys, dm):
    loop = []
    loop.append(loop)
    with pytest.raises(Exception, match="recursion limit exceeded"):
        dm(ys.DataModelReference("orders"), None, None, {"a": loop})
