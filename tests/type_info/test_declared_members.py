"""Rows of catalogue.txt that take what the class declarations say: a class marked `declared` takes
its members from the class table's typed properties, a `new declared` constructor its arguments
from the class's constructor declaration. The generator refuses what a declaration cannot say rather
than writing a wrong record."""
import importlib.util
import json
import pathlib
import re
import sys

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2] / "components/kvt_py/core/lib/type_info/generate_catalogue.py"
spec = importlib.util.spec_from_file_location("generate_catalogue", SOURCE)
generate_catalogue = importlib.util.module_from_spec(spec)
sys.modules["generate_catalogue"] = generate_catalogue  # its dataclasses look their module up
spec.loader.exec_module(generate_catalogue)

TABLE = """versions v1 v2
section semantics
live semantics
module semantic_registry::flat
class Probe declared
"""


def described(properties):
    return {"semantics:Probe": {
        "doc": "", "text_signature": "", "methods": [], "members": [],
        "properties": [{"name": n, "doc": "", "writable": w} for n, _, w in properties or []],
        "property_types": [[n, t] for n, t, _ in properties] if properties is not None else None,
    }}


def generate(tmp_path, properties):
    (tmp_path / "catalogue.txt").write_text(TABLE)
    (tmp_path / "described.json").write_text(json.dumps(described(properties)))
    return generate_catalogue.generate(str(tmp_path / "catalogue.txt"), str(tmp_path / "described.json"))


def test_members_come_from_the_declaration_in_its_order(tmp_path):
    source = generate(tmp_path, [("b", "opt[list[str]]", False), ("a", "Other", False)])
    members = source[source.index("constexpr MemberRecord"):]
    assert members.index('"b"') < members.index('"a"')
    assert "// typing.Optional[builtins.list[builtins.str]]" in source
    assert "class_type(std::string_view(\"Other\", 5))" in source


@pytest.mark.parametrize("properties, message", [
    ([("a", "str", True), ("b", "?", True)], "Probe.b: the declaration does not say the type"),
    ([("a", "str", True), ("b", "int", False)], "all read-write or all read-only"),
    ([], "all read-write or all read-only"),
    (None, "its class declares no typed properties"),
])
def test_what_a_declaration_cannot_say_is_refused(tmp_path, properties, message):
    with pytest.raises(generate_catalogue.TableError, match=message.replace("[", r"\[").replace("?", r"\?")):
        generate(tmp_path, properties)


VERSIONED_TABLE = """versions v1 v2
section versions
live semantics
module m::{{version}}
class Probe declared
{rows}
"""


def generate_versioned(tmp_path, rows):
    (tmp_path / "catalogue.txt").write_text(VERSIONED_TABLE.format(rows=rows))
    (tmp_path / "described.json").write_text(json.dumps(described([("a", "str", True), ("b", "int", True)])))
    return generate_catalogue.generate(str(tmp_path / "catalogue.txt"), str(tmp_path / "described.json"))


def member_lists(source):
    return [re.findall(r'std::string_view\("(\w+)", \d+\), &type_', block)
            for block in re.findall(r"constexpr MemberRecord \w+\[\] = \{\n(.*?)\n\};", source, re.S)]


def test_a_declared_member_limited_to_newer_versions(tmp_path):
    # getters, then the same list as setters, per version
    assert member_lists(generate_versioned(tmp_path, "  get a @v2")) == [["b"], ["a", "b"]]


@pytest.mark.parametrize("rows, message", [
    ("  get z @v2", "no declared member z"),
    ("  get a str", "takes its members' types from the declaration"),
])
def test_member_rows_a_declared_class_refuses(tmp_path, rows, message):
    with pytest.raises(generate_catalogue.TableError, match=re.escape(message)):
        generate_versioned(tmp_path, rows)


# Constructors ------------------------------------------------------------------------------------

CONSTRUCTOR_TABLE = """versions v1 v2
section versions
live schema
module m::{{version}}
class Probe
methods
  {row}
"""


def generate_constructor(tmp_path, row, signature="(a, b=None, c=...)", types=("str", "opt[int]", "list[str]"),
                         declared=True):
    (tmp_path / "catalogue.txt").write_text(CONSTRUCTOR_TABLE.format(row=row))
    (tmp_path / "described.json").write_text(json.dumps({"schema:Probe": {
        "doc": "", "text_signature": signature, "properties": [], "methods": [], "property_types": None,
        "members": [], "constructor": {"declared": declared, "types": list(types)},
    }}))
    return generate_catalogue.generate(str(tmp_path / "catalogue.txt"), str(tmp_path / "described.json"))


ARGUMENT_ROW = re.compile(r'\{(std::nullopt|ArgumentSignature\{SignatureKind::(\w+), [^}]*\}), '
                          r'std::string_view\("(\w+)", \d+\), &(\w+)\}')


def argument_lists(source):
    """Every argument list in the order written (a constructor per version, oldest first): (name,
    signature kind or None, type text)."""
    types = {fn: text for text, fn in re.findall(r"// (.+)\nTypeExpression (\w+)\(\)", source)}
    blocks = re.findall(r"constexpr ArgumentRecord \w+\[\] = \{\n(.*?)\n\};", source, re.S)
    return [[(name, kind or None, types[fn]) for _, kind, name, fn in ARGUMENT_ROW.findall(b)] for b in blocks]


def test_constructor_comes_from_the_declaration_with_older_versions_differences(tmp_path):
    source = generate_constructor(tmp_path, "new declared; b @v2; old: int = None @v1")
    v1, v2 = argument_lists(source)
    assert v2 == [
        ("a", "Plain", "builtins.str"),
        ("b", "WithDefault", "typing.Optional[builtins.int]"),
        ("c", "WithDefault", "typing.Sequence[builtins.str]"),
    ]
    assert v1 == [
        ("a", "Plain", "builtins.str"),
        ("c", "WithDefault", "typing.Sequence[builtins.str]"),
        ("old", "WithDefault", "builtins.int"),
    ]
    assert "empty_python_list_text" in source  # the "..." of a list shows as "[]" in the records


def test_signature_marker_follows_the_declaration_or_the_row(tmp_path):
    undeclared = generate_constructor(tmp_path, "new declared", signature="(a)", types=("str",), declared=False)
    assert argument_lists(undeclared) == [[("a", None, "builtins.str")]] * 2
    newest_only = generate_constructor(tmp_path, "new!v2 declared", signature="(a)", types=("str",))
    assert argument_lists(newest_only) == [[("a", None, "builtins.str")], [("a", "Plain", "builtins.str")]]


@pytest.mark.parametrize("row, signature, types, declared, message", [
    ("new declared", "(a, b)", ("str", "?"), True, "Probe.__new__: the declaration does not say the type of b"),
    ("new declared", "(a, b)", ("str",), True, "the text signature and the constructor's types disagree"),
    ("new declared; z @v2", "(a)", ("str",), True, "no declared constructor argument z"),
    ("new!v2 declared", "(a)", ("str",), False, "a versioned signature marker, but the declaration declares no signature"),
    ("new! declared", "(a)", ("str",), True, "signature marker comes from its declaration"),
    ("new declared", "(a=...)", ("str",), True, "a default the description cannot write: a=..."),
    ("new declared", "(a, *, b)", ("str", "str"), True, "is no plain parameter"),
])
def test_what_a_constructor_declaration_cannot_say_is_refused(tmp_path, row, signature, types, declared, message):
    with pytest.raises(generate_catalogue.TableError, match=re.escape(message)):
        generate_constructor(tmp_path, row, signature, types, declared)


def test_constructor_without_a_declaration_is_refused(tmp_path):
    (tmp_path / "catalogue.txt").write_text(CONSTRUCTOR_TABLE.format(row="new declared"))
    (tmp_path / "described.json").write_text(json.dumps({"schema:Probe": {
        "doc": "", "text_signature": "", "properties": [], "methods": [], "property_types": None,
        "members": [], "constructor": None,
    }}))
    with pytest.raises(generate_catalogue.TableError, match="declares no typed constructor"):
        generate_catalogue.generate(str(tmp_path / "catalogue.txt"), str(tmp_path / "described.json"))


# Methods and functions ---------------------------------------------------------------------------

CALLABLE_TABLE = """versions v1
section semantics
live semantics
module semantic_registry::flat
class Probe
methods
  {row}
{function}
"""


def generate_callables(tmp_path, row="method probe declared", function="", method=None, described_function=None,
                       property_types=None):
    (tmp_path / "catalogue.txt").write_text(CALLABLE_TABLE.format(row=row, function=function))
    live = {"semantics:Probe": {
        "doc": "", "text_signature": "", "properties": [], "property_types": property_types, "members": [],
        "constructor": None,
        "methods": [{"name": "probe", "doc": "", "static": False, "text_signature": "(a, b)",
                     "types": ["opt[str]", "str", "list[Probe]"], **(method or {})}],
    }}
    if described_function is not None:
        live["function:flatten"] = {"doc": "", **described_function}
    (tmp_path / "described.json").write_text(json.dumps(live))
    return generate_catalogue.generate(str(tmp_path / "catalogue.txt"), str(tmp_path / "described.json"))


def test_methods_and_functions_come_from_their_typed_declarations(tmp_path):
    source = generate_callables(
        tmp_path, function="function flatten declared",
        described_function={"text_signature": "(json)", "types": ["Probe", "str"]})
    method_arguments, function_arguments = argument_lists(source)
    assert method_arguments == [("a", None, "builtins.str"), ("b", None, "typing.Sequence[Probe]")]
    assert function_arguments == [("json", None, "builtins.str")]
    assert "// typing.Optional[builtins.str]" in source  # the method's result


@pytest.mark.parametrize("row, method, message", [
    ("static probe declared", {}, "Probe.probe: the declaration says it is not static"),
    ("method probe declared", {"types": ["str", "?", "str"]}, "does not say the type of a"),
    ("method probe declared", {"types": ["None", "str", "str"]}, "does not say the result's type"),
    ("method probe declared", {"types": ["str", "str"]}, "the text signature and the declared types disagree"),
    ("method probe declared", {"text_signature": "(a, b=None)"}, "the description writes no default (b=None)"),
    ("method probe declared", {"types": None}, "no typed declaration says its types"),
    ("method other declared", {}, "Probe.other: `declared`, but no typed declaration"),
])
def test_what_a_method_declaration_cannot_say_is_refused(tmp_path, row, method, message):
    with pytest.raises(generate_catalogue.TableError, match=re.escape(message)):
        generate_callables(tmp_path, row=row, method=method)


def test_a_method_block_getter_typed_by_the_class_table(tmp_path):
    source = generate_callables(tmp_path, row="get values", property_types=[["values", "list[str]"]])
    assert member_lists(source) == [["values"]]
    assert "// builtins.list[builtins.str]" in source


@pytest.mark.parametrize("property_types", [None, [["values", "?"]], [["other", "str"]]])
def test_a_method_block_getter_the_table_cannot_type_is_refused(tmp_path, property_types):
    with pytest.raises(generate_catalogue.TableError, match=re.escape("Probe.values: the declaration does not say")):
        generate_callables(tmp_path, row="get values", property_types=property_types)


def test_a_declared_class_leaves_its_method_block_getters_out_of_its_members(tmp_path):
    (tmp_path / "catalogue.txt").write_text(TABLE + "methods\n  get b\n")
    (tmp_path / "described.json").write_text(json.dumps(described([("a", "str", False), ("b", "dict", False)])))
    source = generate_catalogue.generate(str(tmp_path / "catalogue.txt"), str(tmp_path / "described.json"))
    assert member_lists(source) == [["a"], ["b"]]  # the class's members, then the method block's getters


# What a declaration says is never written out in the table.
@pytest.mark.parametrize("rows, message", [
    ("class Probe ro\n  get a str\n", "bad class row"),
    ("class Probe\nmethods\n  get a str\n", "Probe.a: a row takes its members' types from the declaration"),
    ("class Probe\nmethods\n  new a: str\n", "a constructor row is `new[!R] declared"),
    ("class Probe\nmethods\n  method probe() -> int\n", "a method row is `method NAME declared`"),
    ("function flatten(json: str) -> Probe\n", "a function row is `function NAME declared`"),
    ("class Probe\n  get a @v1\n", "a `declared` class's member limited to versions"),
])
def test_rows_that_write_out_what_a_declaration_says_are_refused(tmp_path, rows, message):
    (tmp_path / "catalogue.txt").write_text("versions v1\nsection semantics\nlive semantics\nmodule m\n" + rows)
    (tmp_path / "described.json").write_text("{}")
    with pytest.raises(generate_catalogue.TableError, match=re.escape(message)):
        generate_catalogue.generate(str(tmp_path / "catalogue.txt"), str(tmp_path / "described.json"))


# Complex enumerations ----------------------------------------------------------------------------


def generate_union(tmp_path, row, variants):
    (tmp_path / "catalogue.txt").write_text(f"versions v1\nsection semantics\nlive semantics\nmodule m\n{row}\n")
    (tmp_path / "described.json").write_text(json.dumps({"semantics:Shape": {
        "doc": "", "text_signature": "", "properties": [], "property_types": None, "methods": [],
        "members": [], "constructor": None, "variants": variants,
    }}))
    return generate_catalogue.generate(str(tmp_path / "catalogue.txt"), str(tmp_path / "described.json"))


def test_union_variants_come_from_the_declaration(tmp_path):
    source = generate_union(tmp_path, "union Shape declared", [
        {"name": "Circle", "tuple": True, "members": [["_0", "int"]]},
        {"name": "Box", "tuple": False, "members": [["width", "int"], ["label", "opt[str]"]]},
    ])
    variants = re.findall(r'\{std::string_view\("(\w+)", \d+\), [^\n]*&(kTupleVariant|kStructVariant)', source)
    assert variants == [("Circle", "kTupleVariant"), ("Box", "kStructVariant")]
    assert member_lists(source) == [["_0"], ["width", "label"]]
    assert "// typing.Optional[builtins.str]" in source


@pytest.mark.parametrize("row, variants, message", [
    ("union Shape declared", [{"name": "Box", "tuple": False, "members": [["w", "?"]]}],
     "Shape.Box.w: the declaration does not say the type"),
    ("union Shape declared", None, "a union is `union NAME declared` over a union table"),
    ("union Shape", [], "a union is `union NAME declared` over a union table"),
])
def test_what_a_union_declaration_cannot_say_is_refused(tmp_path, row, variants, message):
    with pytest.raises(generate_catalogue.TableError, match=re.escape(message)):
        generate_union(tmp_path, row, variants)
