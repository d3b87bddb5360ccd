"""A .pyi stub written from the records and checked by mypy's stubtest against the installed
module. The allowlist holds only the differences between records and module that are intended."""

import os
import subprocess
import sys

from interface_records import Surface, load_catalogue, module_stub
from test_interface_records_live import CONSTANTS, UNREGISTERED_CLASSES


def allowlist(surfaces):
    entries = {
        # The records list no module contents (constants are not described), so the stub has no __all__.
        r"kvt\.core\.(yaml_schemas|semantics)\.__all__",
    }
    entries |= {rf"kvt\.core\.yaml_schemas\.{name}" for name in CONSTANTS}
    # Described for the property types that name it; registered in no module.
    entries |= {rf"kvt\.core\.yaml_schemas\.{name}" for name in UNREGISTERED_CLASSES}
    # A list default is "[]" in the records and "..." in the live text signature.
    for module_name, surface in surfaces.items():
        for name in surface.classes:
            group = surface.group(name)
            for m in group["methods"] if group else []:
                if any(a.get("default") == "[]" for a in m["arguments"]):
                    entries.add(rf"kvt\.core\.{module_name}\.{name}\.{m['name']}")
    return sorted(entries)


def test_stub_from_the_records_passes_stubtest(tmp_path):
    catalogue = load_catalogue()
    surfaces = {"yaml_schemas": Surface(catalogue, semantics=False), "semantics": Surface(catalogue, semantics=True)}
    package = tmp_path / "stubs" / "kvt" / "core"
    package.mkdir(parents=True)
    (package / "__init__.pyi").write_text("")
    for module_name, surface in surfaces.items():
        (package / f"{module_name}.pyi").write_text(module_stub(surface, f"kvt.core.{module_name}"))
    allow = tmp_path / "allowlist.txt"
    allow.write_text("\n".join(allowlist(surfaces)) + "\n")
    env = dict(os.environ, MYPYPATH=str(tmp_path / "stubs"))
    # The records describe no base-class layout (every base list is empty): no disjoint-base check.
    command = [sys.executable, "-m", "mypy.stubtest", "kvt.core.yaml_schemas", "kvt.core.semantics",
               "--ignore-disjoint-bases", "--allowlist", str(allow)]
    result = subprocess.run(command, capture_output=True, text=True, env=env, cwd=tmp_path, timeout=600)
    assert result.returncode == 0, result.stdout + result.stderr
