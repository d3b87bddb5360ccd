"""The interface-description records, read through the private C symbol the extension exports for
stub generators, and a small stub writer over them."""

import ctypes
import json

import kvt.core._bindings as bindings

NEWEST = "v20260702"


def load_catalogue():
    lib = ctypes.CDLL(bindings.__file__)
    read = lib.kvt_type_info_catalogue_json
    read.restype = ctypes.c_char_p
    read.argtypes = []
    return json.loads(read())


def version_of(record):
    module = record.get("module") or ""
    prefix = "yaml_schemas::versions::"
    return module[len(prefix) :].split("::")[0] if module.startswith(prefix) else ""


def is_newest_or_shared(record):
    """Records of the newest schema version, DriverScheme and the semantic registry."""
    return version_of(record) in (NEWEST, "")


class Surface:
    """The records that describe the live module: per Python name, its class, enumeration or
    complex-enumeration record, the method block joined by identity, and the functions."""

    def __init__(self, catalogue, semantics):
        want = (lambda r: (r.get("module") or "").startswith("semantic_registry::")) if semantics else (
            lambda r: (r.get("module") or "").startswith("yaml_schemas::") and is_newest_or_shared(r)
        )
        self.classes = {r["name"]: r for r in catalogue["class_records"] if want(r)}
        self.enums = {r["name"]: r for r in catalogue["enum_records"] if want(r)}
        self.unions = {r["name"]: r for r in catalogue["complex_enum_records"] if want(r)}
        identities = {r["identity"] for r in [*self.classes.values(), *self.unions.values()]}
        self.groups = {g["owner"]: g for g in catalogue["method_group_records"] if g["owner"] in identities}
        functions = catalogue["function_records"]
        names = {"nested_to_flat", "nested_to_flat_json"}
        picked = [f for f in functions if (f["name"] in names) == semantics]
        self.functions = {f["name"]: f for f in picked}  # identical in every version

    def group(self, name):
        record = self.classes.get(name) or self.unions.get(name)
        return self.groups.get(record["identity"]) if record else None

    def names(self):
        return set(self.classes) | set(self.enums) | set(self.unions) | set(self.functions)


def signature_text(arguments, self_name=None):
    parts = [self_name] if self_name else []
    for a in arguments:
        parts.append(a["name"] + ("=" + a["default"] if a.get("signature") == 1 else ""))
    return "(" + ", ".join(parts) + ")"


# Stub writing ------------------------------------------------------------------------------------


def _doc_lines(doc, indent):
    return [f"{indent}{doc!r}"] if doc else []


def _params(arguments, first=None):
    params = [first] if first else []
    for a in arguments:
        text = f"{a['name']}: {a['type']['text']}"
        if a.get("signature") == 1:
            text += " = " + a["default"]
        params.append(text)
    return ", ".join(params)


def write_stub(surface, imports_out):
    """The stub text of one module from its records; collects the import sets it needs."""
    lines = []

    def use(t):
        imports_out.update(t["imports"])
        return t["text"]

    # Schema and registry classes cannot be subclassed, except the bases of complex enumerations.
    final = "@typing.final"
    imports_out.add("typing")
    for name, r in surface.enums.items():
        lines.append(final)
        lines.append(f"class {name}:")
        lines += _doc_lines(r["doc"], "    ")
        for v in r["variants"]:
            lines.append(f"    {v['name']}: {name}")
            lines += _doc_lines(v["doc"], "    ")
        lines.append("")

    for name, r in surface.unions.items():
        lines.append(f"class {name}:")
        for v in r["variants"]:
            lines.append(f"    {final}")
            lines.append(f"    class {v['name']}({name}):")
            lines.append(f"        __match_args__ = ({', '.join(repr(f['name']) for f in v['fields'])},)")
            for f in v["fields"]:
                lines.append("        @property")
                lines.append(f"        def {f['name']}(self) -> {use(f['type'])}: ...")
            for a in v["arguments"]:
                use(a["type"])
            lines.append(f"        def __new__(cls, {_params(v['arguments'])}) -> {name}.{v['name']}: ...")
        lines += _methods(surface.group(name), name, use)
        lines.append("")

    for name, r in surface.classes.items():
        lines.append(final)
        lines.append(f"class {name}:")
        lines += _doc_lines(r["doc"], "    ")
        for m in r["getters"]:
            lines.append("    @property")
            lines.append(f"    def {m['name']}(self) -> {use(m['type'])}:")
            lines += _doc_lines(m["doc"], "        ") or ["        ..."]
            if r["setters_are_getters"]:
                lines.append(f"    @{m['name']}.setter")
                lines.append(f"    def {m['name']}(self, value: {use(m['type'])}) -> None: ...")
        lines += _methods(surface.group(name), name, use)
        lines.append("    ...")
        lines.append("")

    for name, f in surface.functions.items():
        for a in f["arguments"]:
            use(a["type"])
        lines.append(f"def {name}({_params(f['arguments'])}) -> {use(f['returns'])}:")
        lines += _doc_lines(f["doc"], "    ") or ["    ..."]
        lines.append("")
    return lines


def _methods(group, owner, use):
    if group is None:
        return []
    lines = []
    for g in group["getters"]:
        lines.append("    @property")
        lines.append(f"    def {g['name']}(self) -> {use(g['type'])}: ...")
    for m in group["methods"]:
        for a in m["arguments"]:
            use(a["type"])
        returns = use(m["returns"])
        if m["kind"] == 3:
            lines.append(f"    def __new__({_params(m['arguments'], 'cls')}) -> {returns}:")
        elif m["kind"] == 1:
            lines.append("    @staticmethod")
            lines.append(f"    def {m['name']}({_params(m['arguments'])}) -> {returns}:")
        else:
            lines.append(f"    def {m['name']}({_params(m['arguments'], 'self')}) -> {returns}:")
        lines += _doc_lines(m["doc"], "        ") or ["        ..."]
    return lines


def module_stub(surface, package_module):
    imports = set()
    body = write_stub(surface, imports)
    head = ["# Written from the interface-description records.", "from __future__ import annotations", ""]
    head += [f"import {m}" for m in sorted(imports)]
    return "\n".join(head + [""] + body) + "\n"
