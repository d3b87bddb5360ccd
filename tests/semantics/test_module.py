"""The module kvt.core.semantics: its names, functions and argument handling."""

import sys

import pytest

NAMES = ["Aggregation", "Cardinality", "Join", "FlatModel", "FlatDimension", "FlatMetric", "FlatRegistry",
         "Role", "FieldDef", "SemanticModel", "SemanticRegistry", "nested_to_flat", "nested_to_flat_json"]


def test_module_contents(bindings, semantics):
    assert semantics.__all__ == NAMES
    assert semantics.__name__ == "semantics" and semantics.__doc__ in ("", None)
    assert sys.modules["kvt.core.semantics"] is semantics is bindings.semantics
    for name in NAMES[-2:]:
        function = getattr(semantics, name)
        assert function.__module__ == "semantics"
        assert function.__text_signature__ == "(json)"
    assert semantics.nested_to_flat.__doc__.startswith("Parse a NESTED-shape registry JSON string and return the FLAT wire payload\n")
    assert semantics.nested_to_flat_json.__doc__.endswith("(there is none).")


@pytest.mark.parametrize("call", [
    lambda s: s.nested_to_flat("{}"),
    lambda s: s.nested_to_flat(json="{}"),
    lambda s: s.nested_to_flat_json(json="{}"),
    lambda s: s.SemanticRegistry.from_json(json="{}"),
    lambda s: s.SemanticRegistry.from_json("{}").from_json("{}"),
])
def test_json_by_position_or_keyword(semantics, call):
    assert call(semantics) is not None


@pytest.mark.parametrize("name", ["nested_to_flat", "nested_to_flat_json", "SemanticRegistry.from_json"])
def test_argument_errors(semantics, name):
    function = semantics.SemanticRegistry.from_json if "." in name else getattr(semantics, name)
    with pytest.raises(TypeError, match=rf"^{name}\(\) missing 1 required positional argument: 'json'$"):
        function()
    with pytest.raises(TypeError, match=rf"^{name}\(\)"):
        function("{}", "{}")
    with pytest.raises(TypeError, match=rf"^{name}\(\) got an unexpected keyword argument 'text'$"):
        function(text="{}")
    with pytest.raises(TypeError, match=rf"^{name}\(\) got multiple values for argument 'json'$"):
        function("{}", json="{}")
    for bad in [b"{}", None, 5]:
        with pytest.raises(TypeError, match="^argument 'json': "):
            function(bad)
    with pytest.raises(UnicodeEncodeError):
        function('{"models": [{"name": "\ud800"}]}')


@pytest.mark.parametrize("name", ["nested_to_flat", "nested_to_flat_json"])
def test_reader_errors_are_value_errors(semantics, name):
    function = getattr(semantics, name)
    with pytest.raises(ValueError, match="^EOF while parsing a value at line 1 column 0$"):
        function("")
    with pytest.raises(ValueError, match="^trailing characters at line 1 column 4$"):
        function("{} x")
    function('{"models": []} \n\t ')


def test_stand_alone_module(tmp_path):
    """The extension file loaded under the name `semantics` builds the same module contents."""
    import importlib.machinery
    import importlib.util

    import kvt.core._bindings as b

    loader = importlib.machinery.ExtensionFileLoader("semantics", b.__file__)
    spec = importlib.util.spec_from_file_location("semantics", b.__file__, loader=loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    assert module.__all__ == NAMES
    assert module.Aggregation is b.semantics.Aggregation
