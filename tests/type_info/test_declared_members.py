"""A class row marked `declared` in catalogue.txt takes its members from the class table's typed
properties; the generator refuses what a declaration cannot say rather than writing a wrong record."""
import importlib.util
import json
import pathlib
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
