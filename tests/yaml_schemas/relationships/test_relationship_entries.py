"""`relates-to` entries given as Python values: key kinds (text, bytes, integers of each width) and
the kinds of the entry itself."""
import pytest

ATTR_REL = "internally tagged enum AttributeRelationshipType"


def model_with(relation):
    return {"name": "orders", "attributes": {}, "relates-to": [relation]}


def written(ys, relation):
    m = ys.Model.from_dict(model_with(relation))
    return ys.Models("v1", [m]).to_dict()["models"][0]["relates-to"][0]


READ = [
    # Bytes stand for text when they are UTF-8, as keys and as values.
    ({"relationship-type": "Reference", b"model": {b"name": b"orders"}}, {"model": {"name": "orders"}}),
    # 8-bit and 64-bit unsigned integers are positions; a position past the fields is skipped.
    ({"relationship-type": "Reference", 1: {0: "orders", 5: "skipped"}}, {"model": {"name": "orders"}}),
    ({"relationship-type": "Reference", 0: ["sales", "daily"]}, {"data-product": {"name": "sales", "output": "daily"}}),
    ({"relationship-type": "Reference", 2**63: {0: "x"}, "model": {"name": "y"}} , None),
    ({"relationship-type": "GlossaryTerm", "name": "g", "term-id": "T", 2: "v", 9: "ignored"},
     {"name": "g", "term-id": "T", "term-value": "v"}),
    ({"relationship-type": "GlossaryTerm", "name": "g", "term-id": "T", 2**64 - 1: "ignored"}, {"name": "g", "term-id": "T"}),
    # A set or tuple is a sequence; a mapping's items are read in order.
    (("GlossaryTerm", "g", "T"), {"name": "g", "term-id": "T"}),
]


@pytest.mark.parametrize("entry, expected", READ)
def test_key_kinds_read(ys, entry, expected):
    if expected is None:
        with pytest.raises(Exception) as e:
            ys.Model.from_dict(model_with(entry))
        assert str(e.value) == "invalid value: map, expected map with a single key"
        return
    out = written(ys, entry)
    out.pop("relationship-type")
    assert out == expected


REFUSED = [
    # 16- and 32-bit integers are no positions, whatever their value.
    ({"relationship-type": "Reference", 300: {"name": "a"}}, "invalid type: integer `300`, expected variant identifier"),
    ({"relationship-type": "Reference", 70000: {"name": "a"}}, "invalid type: integer `70000`, expected variant identifier"),
    ({"relationship-type": "Reference", "model": {300: "a"}}, "invalid type: integer `300`, expected field identifier"),
    ({"relationship-type": "GlossaryTerm", 2**31: "g"}, "invalid type: integer `2147483648`, expected field identifier"),
    ({"relationship-type": "Reference", -1: {"name": "a"}}, "invalid type: integer `-1`, expected variant identifier"),
    ({"relationship-type": "Reference", 2: {"name": "a"}}, "invalid value: integer `2`, expected variant index 0 <= i < 2"),
    ({"relationship-type": "Reference", 2**64 - 1: {"name": "a"}},
     "invalid value: integer `18446744073709551615`, expected variant index 0 <= i < 2"),
    ({"relationship-type": "Reference", "model": {1.5: "a"}}, "invalid type: floating point `1.5`, expected field identifier"),
    ({"relationship-type": "Reference", "model": {None: "a"}}, "invalid type: unit value, expected field identifier"),
    # Bytes that are not UTF-8: a value fails as bytes, a key is named with replacement characters.
    ({"relationship-type": "Reference", "model": {"name": b"\xff"}}, "invalid value: byte array, expected a string"),
    ({"relationship-type": "Reference", b"m\xffodel": {"name": "a"}},
     "unknown variant `m\ufffdodel`, expected `data-product` or `model`"),
    ({"relationship-type": b"Reference", "model": {"name": "a"}}, "dict keys must have type str"),
    ({b"relationship-type": "Reference", "model": {"name": "a"}}, "missing field `relationship-type`"),
    ({"relationship-type": "Reference", "model": {"name": "a"}, "relationship-type ": "x"},
     "invalid value: map, expected map with a single key"),
    (b"Reference", f"invalid type: byte array, expected {ATTR_REL}".replace("Attribute", "Model")),
    (1.5, "invalid type: floating point `1.5`, expected internally tagged enum ModelRelationshipType"),
    (True, "invalid type: boolean `true`, expected internally tagged enum ModelRelationshipType"),
    (["Derived", {"model": {"name": "a"}}], "invalid type: sequence, expected string or map"),
]


@pytest.mark.parametrize("entry, message", REFUSED)
def test_key_kinds_refused(ys, entry, message):
    with pytest.raises(Exception) as e:
        ys.Model.from_dict(model_with(entry))
    assert str(e.value) == message


def test_entry_containing_itself_is_refused(ys):
    entry = {"relationship-type": "Reference"}
    entry["model"] = entry
    with pytest.raises(Exception) as e:
        ys.Model.from_dict(model_with(entry))
    assert "recursion limit exceeded" in str(e.value)
    loop = []
    loop.append(loop)
    with pytest.raises(Exception) as e:
        ys.Model.from_dict(model_with(["GlossaryTerm", loop, "T"]))
    assert "recursion limit exceeded" in str(e.value)


def test_attribute_entries(ys):
    attr = {"data-type": "string", "relates-to": [None]}
    with pytest.raises(Exception) as e:
        ys.Model.from_dict({"name": "o", "attributes": {"id": attr}})
    assert str(e.value) == f"invalid type: unit value, expected {ATTR_REL}"
    attr["relates-to"] = [{"relationship-type": "Reference", "model": {"attribute": [], "name": "n"}}]
    m = ys.Model.from_dict({"name": "o", "attributes": {"id": attr}})
    out = ys.Models("v1", [m]).to_dict()["models"][0]["attributes"]["id"]["relates-to"]
    assert out == [{"relationship-type": "Reference", "model": {"attribute": [], "name": "n"}}]
