"""MetadataLink, MetadataLinkCategory, DataProductMetadata, Documentation and the access
instructions: constructors and their refusals (their content is seen through the manifest)."""
import pytest


def test_link_category(ys):
    C = ys.MetadataLinkCategory
    assert repr(C.BI) == "MetadataLinkCategory.BI" and int(C.App) == 1
    link = ys.MetadataLink("https://bi", C.App, None)
    assert (link.url, link.label) == ("https://bi", None)
    read = link.category
    assert int(read) == 1 and repr(read) == "MetadataLinkCategory.App"
    assert read is not C.App and read != C.App
    with pytest.raises(AttributeError):
        link.url = "x"
    with pytest.raises(TypeError) as e:
        ys.MetadataLink("u", "BI", None)
    assert str(e.value) == "argument 'category': 'str' object cannot be converted to 'MetadataLinkCategory'"
    with pytest.raises(TypeError):
        ys.MetadataLink("u", C.BI)
    with pytest.raises(TypeError, match="^No constructor defined for MetadataLinkCategory$"):
        C()


@pytest.mark.parametrize("pairs, links, error, message", [
    ({"a": 1}, None, TypeError, "argument 'pairs': 'dict' object cannot be converted to 'Sequence'"),
    ("ab", None, TypeError, "argument 'pairs': Can't extract `str` to `Vec`"),
    ([["a", 1]], None, TypeError, "argument 'pairs': 'list' object cannot be converted to 'PyTuple'"),
    ([("a", 1, 2)], None, ValueError, "expected tuple of length 2, but got tuple of length 3"),
    ([(1, 1)], None, TypeError, "argument 'pairs': 'int' object cannot be converted to 'PyString'"),
    ([("a", 1.5)], None, Exception, "Unsupported type float for OpaqueConfig"),
    (None, "x", TypeError, "argument 'links': Can't extract `str` to `Vec`"),
    # Both arguments' kinds are checked before any value converts.
    ([("a", 1.5)], "ab", TypeError, "argument 'links': Can't extract `str` to `Vec`"),
    ([("a", 1.5)], 5, TypeError, "argument 'links': 'int' object cannot be converted to 'Sequence'"),
    (None, [("u", "BI")], ValueError, "invalid length 2, expected struct MetadataLink with 3 elements"),
    (None, [("u", "BI", None, 1)], ValueError, "invalid length 4, expected fewer elements in array"),
    (None, [None], ValueError, "invalid type: null, expected struct MetadataLink"),
    (None, [{"url": 7, "category": "BI"}], ValueError, "invalid type: integer `7`, expected a string"),
    (None, [{"category": "BI"}], ValueError, "missing field `url`"),
    (None, [{"url": "u"}], ValueError, "missing field `category`"),
    (None, [{"url": "u", "category": "bi"}], ValueError, "unknown variant `bi`, expected `BI` or `App`"),
    (None, [{"url": "u", "category": {}}], ValueError, "invalid value: map, expected map with a single key"),
    (None, [{"url": "u", "category": 1}], ValueError, "invalid type: integer `1`, expected string or map"),
    ([("links", {"url": "u"})], None, ValueError, "invalid type: map, expected a sequence"),
])
def test_metadata_refusals(ys, pairs, links, error, message):
    with pytest.raises(error) as e:
        ys.DataProductMetadata(pairs, links)
    assert type(e.value) is error and str(e.value) == message


def test_metadata_accepted_forms(ys):
    ys.DataProductMetadata(None, None)
    ys.DataProductMetadata([("links", [{"url": "u", "category": {"BI": None}, "label": "l"}])], None)
    ys.DataProductMetadata([("a", 1)], [("u", "BI", None), ys.MetadataLink("v", ys.MetadataLinkCategory.App, "l")])
    assert ys.DataProductMetadata.__doc__ == "Data Product Metadata"


def test_documentation_and_access_instructions(ys):
    d = ys.Documentation("docs/index.md")
    assert d.source == "docs/index.md"
    with pytest.raises(AttributeError):
        d.source = "x"
    with pytest.raises(TypeError) as e:
        ys.Documentation(1)
    assert str(e.value) == "argument 'source': 'int' object cannot be converted to 'PyString'"
    ext = ys.ExternalAccessInstructions("a", {"default": "b", "x": "y"})
    ys.AccessInstructions(ext)
    ys.AccessInstructions(None)
    with pytest.raises(TypeError):
        ys.AccessInstructions()
    with pytest.raises(TypeError) as e:
        ys.AccessInstructions({})
    assert str(e.value) == "argument 'external': 'dict' object cannot be converted to 'ExternalAccessInstructions'"
    with pytest.raises(TypeError) as e:
        ys.ExternalAccessInstructions(1, [])
    assert str(e.value) == "argument 'default': 'int' object cannot be converted to 'PyString'"
    with pytest.raises(TypeError) as e:
        ys.ExternalAccessInstructions(None, {"port": 8080})
    assert str(e.value) == "argument 'extra': 'int' object cannot be converted to 'PyString'"
    with pytest.raises(TypeError) as e:
        ys.ExternalAccessInstructions(None, [("a", "b")])
    assert str(e.value) == "argument 'extra': 'list' object cannot be converted to 'PyDict'"
    assert ys.AccessInstructions.__doc__ == "Instructions for how to access this data product"


def test_values_that_contain_themselves_are_refused(ys):
    loop = []
    loop.append(loop)
    cyclic = {}
    cyclic["x"] = cyclic
    for pairs, links in (([("a", loop)], None), ([("a", cyclic)], None), (None, [loop]), (None, loop)):
        with pytest.raises(RecursionError):
            ys.DataProductMetadata(pairs, links)
