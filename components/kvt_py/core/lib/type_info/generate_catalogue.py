"""Turns catalogue.txt (one table for every schema version) and the declarations' own texts
(describe_classes' JSON) into one C++ source of constant interface-description records, each
linked into its kind's list by a load-time initialiser of its own.

    generate_catalogue.py catalogue.txt described.json OUTPUT.cpp
"""

from __future__ import annotations

import ast
import hashlib
import json
import re
import sys
from dataclasses import dataclass, field


class TableError(Exception):
    pass


# Types -------------------------------------------------------------------------------------------

SCALARS = {"str", "int", "bool", "any", "dict"}


@dataclass(frozen=True)
class Ty:
    kind: str  # scalar name, "class", "opt", "list", "map", "pair"
    args: tuple = ()
    name: str = ""


def parse_type(text: str) -> Ty:
    pos = 0

    def ident() -> str:
        nonlocal pos
        m = re.compile(r"[A-Za-z_][A-Za-z0-9_]*").match(text, pos)
        if not m:
            raise TableError(f"bad type {text!r} at {pos}")
        pos = m.end()
        return m.group(0)

    def expect(ch: str) -> None:
        nonlocal pos
        while pos < len(text) and text[pos] == " ":
            pos += 1
        if text[pos : pos + 1] != ch:
            raise TableError(f"bad type {text!r}: expected {ch!r} at {pos}")
        pos += 1
        while pos < len(text) and text[pos] == " ":
            pos += 1

    def one() -> Ty:
        name = ident()
        if name in SCALARS:
            return Ty(name)
        if name in ("opt", "list", "map"):
            expect("[")
            inner = one()
            expect("]")
            return Ty(name, (inner,))
        if name == "pair":
            expect("[")
            a = one()
            expect(",")
            b = one()
            expect("]")
            return Ty("pair", (a, b))
        return Ty("class", name=name)

    t = one()
    if pos != len(text):
        raise TableError(f"bad type {text!r}: trailing text")
    return t


def type_text(t: Ty, form: str) -> str:
    """The stub text of a type in argument ("arg") or result ("res") form."""
    if t.kind == "class":
        return t.name
    if t.kind == "any":
        return "typing.Any"
    if t.kind == "dict":
        return "dict"
    if t.kind in ("str", "int", "bool"):
        return "builtins." + t.kind
    if t.kind == "opt":
        return f"typing.Optional[{type_text(t.args[0], form)}]"
    if t.kind == "list":
        inner = type_text(t.args[0], form)
        return f"typing.Sequence[{inner}]" if form == "arg" else f"builtins.list[{inner}]"
    if t.kind == "map":
        inner = type_text(t.args[0], form)
        return (
            f"typing.Mapping[builtins.str, {inner}]"
            if form == "arg"
            else f"builtins.dict[builtins.str, {inner}]"
        )
    if t.kind == "pair":
        return f"tuple[{type_text(t.args[0], form)}, {type_text(t.args[1], form)}]"
    raise AssertionError(t)


# Version ranges ----------------------------------------------------------------------------------


class Versions:
    def __init__(self, names: list[str]):
        self.names = names

    def parse(self, spec: str | None) -> frozenset[str] | None:
        """The versions of an `@R` tag; None for no tag (every version)."""
        if spec is None:
            return None
        if ".." in spec:
            lo, hi = spec.split("..", 1)
            lo_i = self.index(lo) if lo else 0
            hi_i = self.index(hi) if hi else len(self.names) - 1
            return frozenset(self.names[lo_i : hi_i + 1])
        return frozenset([self.names[self.index(spec)]])

    def index(self, name: str) -> int:
        try:
            return self.names.index(name)
        except ValueError:
            raise TableError(f"unknown version {name!r}") from None


def holds(tag: frozenset[str] | None, version: str | None) -> bool:
    return tag is None or version is None or version in tag


# The table ---------------------------------------------------------------------------------------


@dataclass
class Arg:
    name: str
    type: Ty
    default: str | None
    versions: frozenset[str] | None


@dataclass
class Method:
    name: str
    kind: str  # "new", "static", "method"
    args: list[Arg]
    returns: Ty | None
    declared: frozenset[str] | None | bool  # False: never; None: always; a set: those versions
    # `new declared`: the arguments come from the class's constructor declaration; the row only
    # limits some of them to versions and adds older versions' own ones. Methods and functions
    # take their arguments and types from their typed declarations.
    from_declaration: DeclaredConstructor | None = None


@dataclass
class DeclaredConstructor:
    limits: dict[str, frozenset[str] | None]  # argument name -> the versions it holds in
    extras: list[Arg]
    marker_versions: bool  # `new!R declared`: the declared signature holds only in R


@dataclass
class Member:
    name: str
    type: Ty | None  # None in a row: the declaration gives it
    versions: frozenset[str] | None


@dataclass
class Doc:
    target: str  # "" for the record itself
    versions: frozenset[str] | None
    text: str | None = None
    replace: tuple[str, str] | None = None


@dataclass
class Record:
    kind: str  # class, enum, union, function
    name: str
    module: str | None
    versions: frozenset[str] | None
    live: str
    declared: bool = False  # `class|union NAME declared`: its members or variants from its table
    members: list[Member] = field(default_factory=list)
    docs: list[Doc] = field(default_factory=list)
    methods: list[Method] | None = None
    getters: list[Member] = field(default_factory=list)  # of the method block
    function: Method | None = None


@dataclass
class Section:
    name: str
    versioned: bool
    records: list[Record] = field(default_factory=list)


ARG_RE = re.compile(r"^\s*(\w+)\s*:\s*(.+?)\s*(?:=\s*(None|\[\]))?\s*(?:@(\S+))?\s*$")
DECLARED_CALLABLE_RE = re.compile(r"^(\w+)\s+declared$")


def parse_args(text: str, versions: Versions) -> list[Arg]:
    out = []
    for part in [p for p in text.split(";") if p.strip()]:
        m = ARG_RE.match(part)
        if not m:
            raise TableError(f"bad argument {part!r}")
        out.append(Arg(m.group(1), parse_type(m.group(2)), m.group(3), versions.parse(m.group(4))))
    return out


def split_tag(words: list[str]) -> tuple[list[str], str | None]:
    if words and words[-1].startswith("@"):
        return words[:-1], words[-1][1:]
    return words, None


def parse_declared_constructor(record: Record, head: str, rest: str, versions: Versions) -> Method:
    """`new[!R] declared[; NAME @R; NAME: TYPE [= D] @R ...]`: a name alone limits the declared
    argument of that name to versions R; a typed argument is one of an older version that the
    declaration no longer has, placed after the declared ones."""
    if head == "new":
        declared: frozenset[str] | None | bool = False
    elif head.startswith("new!") and head != "new!":
        declared = versions.parse(head[4:])
    else:
        raise TableError(f"bad constructor row {head!r}: a declared constructor's signature marker comes from its declaration")
    limits: dict[str, frozenset[str] | None] = {}
    extras = []
    for part in [p.strip() for p in rest.split(";")[1:] if p.strip()]:
        m = re.match(r"^(\w+)\s+@(\S+)$", part)
        if m:
            limits[m.group(1)] = versions.parse(m.group(2))
        else:
            extras.extend(parse_args(part, versions))
    return Method("__new__", "new", [], Ty("class", name=record.name), declared,
                  DeclaredConstructor(limits, extras, declared is not False))


def signature_parameters(text: str) -> list[tuple[str, str | None]]:
    """The names and default texts of a text signature "(a, b=None)"."""
    if not (text.startswith("(") and text.endswith(")")):
        raise TableError(f"bad text signature {text!r}")
    out = []
    for part in [p.strip() for p in text[1:-1].split(",") if p.strip()]:
        name, eq, default = part.partition("=")
        if not re.fullmatch(r"\w+", name):
            raise TableError(f"text signature {text!r}: {part!r} is no plain parameter")
        out.append((name, default if eq else None))
    return out


def parse_table(path: str) -> tuple[Versions, list[Section]]:
    versions: Versions | None = None
    sections: list[Section] = []
    module: str | None = None
    live = ""
    record: Record | None = None
    in_methods = False
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, raw in enumerate(lines, 1):
        try:
            if not raw.strip() or raw.lstrip().startswith("#"):
                continue
            indented = raw.startswith(" ")
            line = raw.strip()
            head, _, rest = line.partition(" ")
            if not indented:
                in_methods = False
                if head == "versions":
                    versions = Versions(rest.split())
                elif head == "section":
                    sections.append(Section(rest, rest == "versions"))
                elif head == "live":
                    live = rest
                elif head == "module":
                    module = rest
                elif head in ("class", "enum", "union"):
                    words, tag = split_tag(rest.split())
                    if len(words) > 2 or len(words) == 2 and (head == "enum" or words[1] != "declared"):
                        raise TableError(f"bad {head} row {rest!r}")
                    record = Record(head, words[0], module, versions.parse(tag), live, declared=len(words) == 2)
                    sections[-1].records.append(record)
                elif head == "methods":
                    if record is None or record.kind == "enum":
                        raise TableError("methods without a class")
                    record.methods = []
                    in_methods = True
                elif head == "function":
                    m = DECLARED_CALLABLE_RE.match(rest)
                    if not m:
                        raise TableError(f"bad function {rest!r}: a function row is `function NAME declared`")
                    fn = Method(m.group(1), "function", [], None, False)
                    r = Record("function", fn.name, None, None, live, function=fn)
                    sections[-1].records.append(r)
                    record = None
                else:
                    raise TableError(f"unknown row {head!r}")
                continue
            if record is None:
                raise TableError("indented row outside a record")
            if head == "get":
                words, tag = split_tag(rest.split())
                if len(words) > 1:
                    raise TableError(f"{record.name}.{words[0]}: a row takes its members' types from the declaration")
                if in_methods:
                    # a getter of the method block, typed as the class's table declares it
                    if tag is not None:
                        raise TableError(f"bad getter row {rest!r}")
                    record.getters.append(Member(words[0], None, None))
                else:
                    # a declared member limited to versions
                    if tag is None or not record.declared:
                        raise TableError(f"bad member row {rest!r}: a `declared` class's member limited to versions is `get NAME @R`")
                    record.members.append(Member(words[0], None, versions.parse(tag)))
            elif head == "doc":
                target_part, _, text = line[4:].partition("=")
                words, tag = split_tag(target_part.split())
                record.docs.append(Doc(words[0] if words else "", versions.parse(tag), ast.literal_eval(text.strip())))
            elif head == "docreplace":
                m = re.match(r'^(\w+)\s+@(\S+)\s+(".*?(?<!\\)")\s+(".*")$', rest)
                if not m:
                    raise TableError("bad docreplace")
                record.docs.append(
                    Doc(m.group(1), versions.parse(m.group(2)),
                        replace=(ast.literal_eval(m.group(3)), ast.literal_eval(m.group(4))))
                )
            elif head.startswith("new"):
                if rest.split(";")[0].strip() != "declared":
                    raise TableError(f"bad constructor row {line!r}: a constructor row is `new[!R] declared[; ...]`")
                record.methods.append(parse_declared_constructor(record, head, rest, versions))
            elif head in ("static", "method"):
                m = DECLARED_CALLABLE_RE.match(rest)
                if not m:
                    raise TableError(f"bad method {rest!r}: a method row is `{head} NAME declared`")
                record.methods.append(Method(m.group(1), head, [], None, False))
            else:
                raise TableError(f"unknown row {head!r}")
        except TableError as e:
            raise TableError(f"{path}:{number}: {e}") from None
    if versions is None:
        raise TableError("no versions row")
    return versions, sections


# C++ output --------------------------------------------------------------------------------------


def cpp_string(text: str) -> str:
    out = ['"']
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif byte < 0x20 or byte == 0x7F:
            out.append(f"\\{byte:03o}")
        elif byte >= 0x80:
            out.append(f"\\{byte:03o}")
        else:
            out.append(ch)
    out.append('"')
    return "std::string_view(" + "".join(out) + f", {len(text.encode('utf-8'))})"


class Emitter:
    def __init__(self, described: dict):
        self.described = described
        self.lines: list[str] = []
        self.types: dict[tuple, str] = {}
        self.type_lines: list[str] = []
        self.identities: dict[str, str] = {}
        self.identity_lines: list[str] = []
        self.producers: dict[str, str] = {}
        self.producer_lines: list[str] = []
        self.counter = 0

    def fresh(self, prefix: str) -> str:
        self.counter += 1
        return f"{prefix}{self.counter}"

    # Type functions, one per distinct shape and form.
    def type_fn(self, t: Ty, form: str) -> str:
        key = (type_text(t, form), form)
        if key in self.types:
            return self.types[key]
        if t.kind == "class":
            body = f"class_type({cpp_string(t.name)})"
        elif t.kind in ("str", "int", "bool"):
            body = f'builtin_type("{t.kind}")'
        elif t.kind == "any":
            body = "any_type()"
        elif t.kind == "dict":
            body = "dict_object_type()"
        elif t.kind == "opt":
            body = f"optional_type({self.type_fn(t.args[0], form)}())"
        elif t.kind == "list":
            op = "sequence_type" if form == "arg" else "list_type"
            body = f"{op}({self.type_fn(t.args[0], form)}())"
        elif t.kind == "map":
            op = "mapping_type" if form == "arg" else "dict_type"
            body = f'{op}(builtin_type("str"), {self.type_fn(t.args[0], form)}())'
        elif t.kind == "pair":
            body = f"tuple_type({{{self.type_fn(t.args[0], form)}(), {self.type_fn(t.args[1], form)}()}})"
        else:
            raise AssertionError(t)
        name = f"type_{len(self.types)}"
        self.types[key] = name
        self.type_lines.append(f"// {key[0]}\nTypeExpression {name}() {{ return {body}; }}")
        return name

    def identity_fn(self, path: str) -> str:
        if path in self.identities:
            raise TableError(f"two records describe {path}")
        digest = hashlib.blake2b(path.encode(), digest_size=16).hexdigest()
        name = f"identity_{len(self.identities)}"
        self.identities[path] = name
        self.identity_lines.append(
            f"// {path}\nTypeIdentity {name}() {{ return {{0x{digest[:16]}ULL, 0x{digest[16:]}ULL}}; }}"
        )
        return name

    # The "[]" producer of a list default: one per element type, and per version where the
    # element is a class of that version.
    def list_producer(self, element: Ty, version: str | None) -> str:
        key = type_text(element, "arg") + ("" if element.kind != "class" or version is None else "@" + version)
        if key not in self.producers:
            name = f"empty_list_{len(self.producers)}"
            self.producers[key] = name
            self.producer_lines.append(
                f"// an empty list of {key}\n"
                f"std::string {name}_text() {{ return empty_python_list_text(); }}\n"
                f"constexpr DefaultTextProducer {name}{{&{name}_text, true}};"
            )
        return self.producers[key]

    def live(self, record: Record, name: str | None = None) -> dict | None:
        return self.described.get(f"{record.live}:{name or record.name}")

    def doc_of(self, record: Record, target: str, version: str | None, declared: str) -> str:
        text = declared
        for d in record.docs:
            if d.target != target or not holds(d.versions, version):
                continue
            if d.text is not None:
                text = d.text
            else:
                old, new = d.replace
                if old not in text:
                    raise TableError(f"{record.name}.{target}: the declared doc no longer holds {old!r}")
                text = text.replace(old, new, 1)
        return text

    def property_doc(self, record: Record, member: str, version: str | None) -> str:
        live = self.live(record)
        declared = ""
        if live:
            for p in live["properties"]:
                if p["name"] == member:
                    declared = p["doc"]
        return self.doc_of(record, member, version, declared)

    def declared_members(self, record: Record) -> tuple[list[Member], bool]:
        """A `declared` class's members, their types and their writability, as its class table
        declares its properties; a `get NAME @R` row limits a member to the versions R, and a
        property its method block lists as a getter is none of its members."""
        live = self.live(record)
        if not live or live.get("property_types") is None:
            raise TableError(f"{record.name}: `declared`, but its class declares no typed properties")
        limits = {m.name: m.versions for m in record.members}
        unknown = set(limits) - {name for name, _ in live["property_types"]}
        if unknown:
            raise TableError(f"{record.name}: no declared member {sorted(unknown)[0]}")
        getters = {m.name for m in record.getters}
        members = []
        for name, text in live["property_types"]:
            if name in getters:
                continue
            if "?" in text:
                raise TableError(f"{record.name}.{name}: the declaration does not say the type; list the members")
            members.append(Member(name, parse_type(text), limits.get(name)))
        writable = {p["writable"] for p in live["properties"] if p["name"] not in getters}
        if not members or len(writable) != 1:
            raise TableError(f"{record.name}: `declared` needs properties that are all read-write or all read-only")
        return members, writable == {True}

    def members(self, record: Record, members: list[Member], version: str | None) -> str | None:
        rows = [
            f"    {{{cpp_string(m.name)}, &{self.type_fn(m.type, 'res')}, "
            f"{cpp_string(self.property_doc(record, m.name, version))}}},"
            for m in members
            if holds(m.versions, version)
        ]
        if not rows:
            return None
        name = self.fresh("members_")
        self.lines.append(f"constexpr MemberRecord {name}[] = {{\n" + "\n".join(rows) + "\n};")
        return name

    def arguments(self, args: list[Arg], version: str | None, declared: bool) -> str | None:
        rows = []
        for a in args:
            if not holds(a.versions, version):
                continue
            signature = "std::nullopt"
            if declared:
                if a.default is None:
                    signature = "ArgumentSignature{SignatureKind::Plain, nullptr}"
                else:
                    if a.default == "None":
                        producer = "kNoneDefault"
                    else:
                        if a.type.kind != "list":
                            raise TableError(f"a [] default on {a.name}, which is no list")
                        producer = self.list_producer(a.type.args[0], version)
                    cell = self.fresh("default_")
                    self.lines.append(f"constinit DefaultTextCell {cell}{{{producer}}};")
                    signature = f"ArgumentSignature{{SignatureKind::WithDefault, &{cell}}}"
            elif a.default is not None:
                raise TableError(f"argument {a.name} has a default but its callable declares no signature")
            rows.append(f"    {{{signature}, {cpp_string(a.name)}, &{self.type_fn(a.type, 'arg')}}},")
        if not rows:
            return None
        name = self.fresh("arguments_")
        self.lines.append(f"constexpr ArgumentRecord {name}[] = {{\n" + "\n".join(rows) + "\n};")
        return name

    @staticmethod
    def span(name: str | None) -> str:
        return f"std::span({name})" if name else "{}"

    def register(self, kind: str, record_var: str) -> None:
        node = self.fresh("node_")
        self.lines.append(f"constinit RecordNode<{kind}> {node}{{&{record_var}}};")
        self.lines.append(f"[[gnu::constructor]] void link_{node}() {{ submit_record({node}); }}")

    def module_path(self, record: Record, version: str | None) -> str:
        if record.module is None:
            raise TableError(f"{record.name} has no module")
        return record.module.replace("{version}", version) if version else record.module

    def emit_record(self, record: Record, version: str | None) -> None:
        if record.kind == "function":
            self.emit_function(record, version)
            return
        module = self.module_path(record, version)
        identity = self.identity_fn(f"{module}::{record.name}")
        live = self.live(record)
        self.lines.append(f"// {module}::{record.name}")
        if record.kind == "class":
            members, writable = self.declared_members(record) if record.declared else ([], False)
            getters = self.members(record, members, version)
            setters = getters if writable else None
            doc = self.doc_of(record, "", version, live["doc"] if live else "")
            var = self.fresh("class_")
            self.lines.append(
                f"constexpr ClassRecord {var}{{&{identity}, {cpp_string(record.name)}, {cpp_string(module)}, "
                f"{cpp_string(doc)}, {self.span(getters)}, {self.span(setters)}, {{}}, 0}};"
            )
            self.register("ClassRecord", var)
        elif record.kind == "enum":
            names = live["members"] if live else None
            if not names:
                raise TableError(f"{record.name}: its declaration lists no members")
            doc = self.doc_of(record, "", version, live["doc"] if live else "")
            rows = [f"    {{{cpp_string(n)}, {cpp_string(self.doc_of(record, n, version, ''))}}}," for n in names]
            variants = self.fresh("variants_")
            self.lines.append(f"constexpr EnumVariant {variants}[] = {{\n" + "\n".join(rows) + "\n};")
            var = self.fresh("enum_")
            self.lines.append(
                f"constexpr EnumRecord {var}{{&{identity}, {cpp_string(record.name)}, {cpp_string(module)}, "
                f"{cpp_string(doc)}, {self.span(variants)}, 0}};"
            )
            self.register("EnumRecord", var)
        elif record.kind == "union":
            rows = []
            for name, form, fields in self.declared_variants(record):
                field_rows = [
                    f"    {{{cpp_string(f)}, &{self.type_fn(t, 'res')}, {cpp_string('')}}}," for f, t in fields
                ]
                fields_var = self.fresh("fields_")
                self.lines.append(f"constexpr MemberRecord {fields_var}[] = {{\n" + "\n".join(field_rows) + "\n};")
                args = self.arguments([Arg(f, t, None, None) for f, t in fields], version, False)
                form_var = "kTupleVariant" if form == "tuple" else "kStructVariant"
                rows.append(
                    f"    {{{cpp_string(name)}, {cpp_string('')}, {self.span(fields_var)}, &{form_var}, "
                    f"{self.span(args)}, std::nullopt}},"
                )
            variants = self.fresh("variants_")
            self.lines.append(f"constexpr VariantRecord {variants}[] = {{\n" + "\n".join(rows) + "\n};")
            var = self.fresh("union_")
            self.lines.append(
                f"constexpr ComplexEnumRecord {var}{{&{identity}, {cpp_string(record.name)}, {cpp_string(module)}, "
                f"{cpp_string('')}, {self.span(variants)}, 0}};"
            )
            self.register("ComplexEnumRecord", var)
        if record.methods is not None:
            self.emit_methods(record, identity, version)

    def declared_variants(self, record: Record) -> list[tuple[str, str, list[tuple[str, Ty]]]]:
        """A `declared` union's variant classes as its union table declares them: names in
        attribute order, form (tuple or struct) and members with their types."""
        live = self.live(record)
        if not record.declared or not live or live.get("variants") is None:
            raise TableError(f"{record.name}: a union is `union NAME declared` over a union table")
        out = []
        for v in live["variants"]:
            fields = []
            for name, text in v["members"]:
                if "?" in text:
                    raise TableError(f"{record.name}.{v['name']}.{name}: the declaration does not say the type")
                fields.append((name, parse_type(text)))
            out.append((v["name"], "tuple" if v["tuple"] else "struct", fields))
        return out

    def declared_constructor(self, record: Record, m: Method) -> Method:
        """The constructor as the class declares it: names and defaults from its text signature,
        types from its typed parameters, the signature marker from the declaration."""
        live = self.live(record)
        ctor = live.get("constructor") if live else None
        if not ctor:
            raise TableError(f"{record.name}: `new declared`, but its class declares no typed constructor")
        parameters = signature_parameters(live["text_signature"])
        if len(parameters) != len(ctor["types"]):
            raise TableError(f"{record.name}: the text signature and the constructor's types disagree")
        spec = m.from_declaration
        unknown = set(spec.limits) - {name for name, _ in parameters}
        if unknown:
            raise TableError(f"{record.name}: no declared constructor argument {sorted(unknown)[0]}")
        if spec.marker_versions and not ctor["declared"]:
            raise TableError(f"{record.name}: a versioned signature marker, but the declaration declares no signature")
        args = []
        for (name, default), text in zip(parameters, ctor["types"]):
            if "?" in text:
                raise TableError(f"{record.name}.__new__: the declaration does not say the type of {name}")
            t = parse_type(text)
            if default is None or default == "None":
                pass
            elif default == "..." and t.kind == "list":
                default = "[]"  # an empty list shows as "..." in the text signature
            else:
                raise TableError(f"{record.name}.__new__: a default the description cannot write: {name}={default}")
            args.append(Arg(name, t, default, spec.limits.get(name)))
        declared = m.declared if spec.marker_versions else (None if ctor["declared"] else False)
        return Method(m.name, m.kind, args + spec.extras, m.returns, declared)

    def declared_callable(self, owner: str, m: Method, live: dict | None) -> Method:
        """A method or function as its typed declaration says: argument names from its text
        signature, argument and result types from its typed parameters and result."""
        if not live or not live.get("types"):
            raise TableError(f"{owner}.{m.name}: `declared`, but no typed declaration says its types")
        if m.kind != "function" and live["static"] != (m.kind == "static"):
            raise TableError(f"{owner}.{m.name}: the declaration says it is {'' if live['static'] else 'not '}static")
        parameters = signature_parameters(live["text_signature"])
        result, *types = live["types"]
        if len(parameters) != len(types):
            raise TableError(f"{owner}.{m.name}: the text signature and the declared types disagree")
        args = []
        for (name, default), text in zip(parameters, types):
            if default is not None:
                raise TableError(f"{owner}.{m.name}: the description writes no default ({name}={default})")
            if "?" in text:
                raise TableError(f"{owner}.{m.name}: the declaration does not say the type of {name}")
            args.append(Arg(name, parse_type(text), None, None))
        if "?" in result or result == "None":
            raise TableError(f"{owner}.{m.name}: the declaration does not say the result's type")
        return Method(m.name, m.kind, args, parse_type(result), False)

    def declared_getters(self, record: Record) -> list[Member]:
        """The method block's getters, a bare `get NAME` typed as the class's table declares it."""
        live = self.live(record)
        declared = dict(live["property_types"] or []) if live else {}
        out = []
        for m in record.getters:
            text = declared.get(m.name)
            if text is None or "?" in text:
                raise TableError(f"{record.name}.{m.name}: the declaration does not say the getter's type")
            out.append(Member(m.name, parse_type(text), m.versions))
        return out

    def emit_methods(self, record: Record, identity: str, version: str | None) -> None:
        live = self.live(record)
        getters = self.members(record, self.declared_getters(record), version)
        rows = []
        for m in record.methods:
            if m.from_declaration is not None:
                m = self.declared_constructor(record, m)
            else:
                methods = live["methods"] if live else []
                m = self.declared_callable(record.name, m, next((x for x in methods if x["name"] == m.name), None))
            declared = m.declared is None or (m.declared is not False and version in m.declared)
            if m.kind == "new" and version is None and m.declared not in (None, False):
                raise TableError(f"{record.name}: a versioned signature outside the versions")
            args = self.arguments(m.args, version, declared)
            declared_doc = ""
            if live and m.kind != "new":
                declared_doc = next((x["doc"] for x in live["methods"] if x["name"] == m.name), "")
            doc = self.doc_of(record, m.name, version, declared_doc)
            kind = {"new": "Constructor", "static": "Static", "method": "Instance"}[m.kind]
            rows.append(
                f"    {{{cpp_string(m.name)}, {self.span(args)}, &{self.type_fn(m.returns, 'res')}, "
                f"{cpp_string(doc)}, MethodKind::{kind}, {{0, 0, 0}}}},"
            )
        methods = None
        if rows:
            methods = self.fresh("methods_")
            self.lines.append(f"constexpr MethodRecord {methods}[] = {{\n" + "\n".join(rows) + "\n};")
        var = self.fresh("method_group_")
        self.lines.append(
            f"constexpr MethodGroupRecord {var}{{&{identity}, {{}}, {self.span(getters)}, {{}}, {self.span(methods)}}};"
        )
        self.register("MethodGroupRecord", var)

    def emit_function(self, record: Record, version: str | None) -> None:
        fn = record.function
        live = self.described.get(f"function:{fn.name}")
        fn = self.declared_callable("function", fn, live)
        doc = self.doc_of(record, "", version, live["doc"] if live else "")
        args = self.arguments(fn.args, version, False)
        var = self.fresh("function_")
        self.lines.append(
            f"constexpr FunctionRecord {var}{{{cpp_string(fn.name)}, {self.span(args)}, "
            f"&{self.type_fn(fn.returns, 'res')}, {cpp_string(doc)}, std::nullopt}};"
        )
        self.register("FunctionRecord", var)

    def source(self) -> str:
        return "\n".join(
            [
                "// Generated by generate_catalogue.py from catalogue.txt at build time; edit the table instead.",
                '#include "type_info/record_lists.hpp"',
                "",
                "namespace kvt::type_info {",
                "namespace {",
                "",
                "constexpr VariantForm kTupleVariant = VariantForm::TupleVariant;",
                "constexpr VariantForm kStructVariant = VariantForm::StructVariant;",
                "",
                *self.type_lines,
                "",
                *self.identity_lines,
                "",
                *self.producer_lines,
                "",
                *self.lines,
                "",
                "}  // namespace",
                "}  // namespace kvt::type_info",
                "",
            ]
        )


def generate(table: str, described_path: str) -> str:
    versions, sections = parse_table(table)
    with open(described_path, encoding="utf-8") as f:
        described = json.load(f)
    emitter = Emitter(described)
    for section in sections:
        if section.versioned:
            # The records of one version together, oldest version first.
            for version in versions.names:
                for record in section.records:
                    if holds(record.versions, version):
                        emitter.emit_record(record, version)
        else:
            for record in section.records:
                emitter.emit_record(record, None)
    return emitter.source()


def main() -> int:
    table, described, output = sys.argv[1:4]
    try:
        text = generate(table, described)
    except TableError as e:
        print(f"generate_catalogue: {e}", file=sys.stderr)
        return 1
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
