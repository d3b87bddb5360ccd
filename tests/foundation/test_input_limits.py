"""The readers' limits, each at its exact bound through the public functions (the deepest or
largest input accepted and the first one refused), and what hostile aliases cost: a document
refused for its aliases costs about what its text costs, one accepted costs at most what the
replay budget allows."""
import os
import tempfile

import pytest
import yaml

from bench_hooks import child_code, schema_files
from child_process import peak_memory

BASE = "name: o\ndomain: d\nversion: 1.0.0\n"
SCHEDULING = "infraProfile: p\nnodeScheduling:\n  affinity:\n    nodeAffinity:\n      matchExpressions:\n"
ROLE_PREFIX = '{"models":[{"name":"m","fields":[{"column":"c","roles":[{"kind":"%s","x":'


@pytest.fixture
def read_spec(yaml_schemas, tmp_path):
    def read(text):
        (tmp_path / "deployment-spec.yaml").write_text(text, encoding="utf-8")
        return schema_files().read_deployment_spec(str(tmp_path))

    return read


def launched(bindings, manifest, models=None):
    """Launches a project of these files as a user would: a failure to read them is raised as a
    ValueError; a project that reads stops at its missing deployment spec. A manifest without
    models takes them from a models file without any."""
    if models is None and "\nmodels:" not in manifest:
        models = "api-version: v1\nmodels: []\n"
    project = tempfile.mkdtemp()
    for name, text in [("manifest.yaml", manifest), ("models.yaml", models)]:
        if text is not None:
            with open(os.path.join(project, name), "w", encoding="utf-8") as f:
                f.write(text)
    context = bindings.AuthenticationContext.try_default(id_token="t")
    try:
        bindings.launch_data_product_from_path(project, False, context)
    except Exception as e:
        if "deployment-spec.yaml" not in str(e):
            raise ValueError(str(e)) from e


def nested_list(levels):
    value = []
    for _ in range(levels - 1):
        value = [value]
    return value


def role_member(kind, levels):
    return (ROLE_PREFIX % kind) + "[" * levels + "]" * levels + "}]}]}]}"


# name, input of n levels, the deepest n accepted, what the next one fails with
NESTING = [
    # the document's mapping and `metadata` are two of the 128 levels
    ("YAML", lambda b, ys, sem, n: b.render_dsl(BASE + "metadata:\n  k: " + "[" * n + "]" * n + "\n"),
     126, (ValueError, "recursion limit exceeded at line 5 column 132")),
    # a value skipped under an unknown key nests within the same bound, in both reading flavours
    ("YAML, unknown key, path tracked", lambda b, ys, sem, n: b.render_dsl(BASE + "zz: " + "[" * n + "]" * n + "\n"),
     127, (ValueError, "recursion limit exceeded at line 4 column 132")),
    ("YAML, unknown key, plain", lambda b, ys, sem, n: launched(b, BASE + "zz: " + "[" * n + "]" * n + "\n"),
     127, (ValueError, "recursion limit exceeded at line 4 column 132")),
    # seven levels enclose a role's member; one read straight from the text is skipped, yet
    # checked against the same bound as one kept. The place is that of the first bracket refused.
    ("JSON, member skipped", lambda b, ys, sem, n: sem.nested_to_flat_json(role_member("primary_key", n)),
     120, (ValueError, f"recursion limit exceeded at line 1 column {len(ROLE_PREFIX % 'primary_key') + 121}")),
    ("JSON, member kept", lambda b, ys, sem, n: sem.nested_to_flat_json(role_member("dimension", n)),
     120, (ValueError, f"recursion limit exceeded at line 1 column {len(ROLE_PREFIX % 'dimension') + 121}")),
    ("Python value", lambda b, ys, sem, n: ys.OpaqueConfig([("a", nested_list(n))]),
     128, (RecursionError, "maximum recursion depth exceeded while converting OpaqueConfig")),
]


@pytest.mark.parametrize("read, deepest, refusal", [case[1:] for case in NESTING], ids=[c[0] for c in NESTING])
def test_nesting_limit_at_its_bound(bindings, yaml_schemas, read, deepest, refusal):
    import kvt.core.semantics as semantics

    read(bindings, yaml_schemas, semantics, deepest)
    kind, message = refusal
    with pytest.raises(kind) as caught:
        read(bindings, yaml_schemas, semantics, deepest + 1)
    assert str(caught.value).endswith(message)


def parse_events(text):
    """The parse events a reader counts: scalars, aliases, starts and ends of collections."""
    counted = (yaml.ScalarEvent, yaml.AliasEvent, yaml.CollectionStartEvent, yaml.CollectionEndEvent)
    loader = getattr(yaml, "CSafeLoader", yaml.SafeLoader)
    return sum(isinstance(e, counted) for e in yaml.parse(text, Loader=loader))


def largest_accepted(make, within_budget):
    n = 1
    while within_budget(make(n + 1), n + 1):
        n += 1
    return n


# Aliases replay at most 100 events per event of the document and 100 bytes of scalar text per byte
# of it: the largest number of aliases each budget allows, then one more. These documents are small
# enough that what their replays build stays below the floor every document may build (its text:
# a megabyte).
def scalar_aliases(size, n):
    return SCHEDULING + "        - values: [&v " + "x" * size + ", *v" * n + "]\n"


def nested_aliases(n):
    """Buffered metadata whose aliases name a node that holds aliases: all counted before reading."""
    return (BASE + "metadata:\n  l0: &l0 [" + ", ".join(["a"] * 50) + "]\n"
            + "  l1: &l1 [" + ", ".join(["*l0"] * 10) + "]\n  l2: [" + ", ".join(["*l1"] * n) + "]\n")


# replayed by l1 itself, then by each alias of l1: its 12 events and its aliases' 10 * 52
NESTED_REPLAYS = 10 * 52, 12 + 10 * 52

# What any document may build through aliases (64 MiB) lies past the bound on events, which a small
# document reaches first, read directly or buffered.
REPETITION = [
    ("bytes of text", "deployment", lambda n: scalar_aliases(1_000, n), lambda text, n: n * 1_000 <= 100 * len(text)),
    ("events, nested, buffered", "render", nested_aliases,
     lambda text, n: NESTED_REPLAYS[0] + n * NESTED_REPLAYS[1] <= 100 * parse_events(text)),
]


@pytest.mark.parametrize("reader, make, within_budget", [c[1:] for c in REPETITION], ids=[c[0] for c in REPETITION])
def test_repetition_budget_at_its_bound(read_spec, bindings, reader, make, within_budget):
    read = read_spec if reader == "deployment" else bindings.render_dsl
    n = largest_accepted(make, within_budget)
    read(make(n))
    with pytest.raises(ValueError) as caught:
        read(make(n + 1))
    assert str(caught.value).endswith(" repetition limit exceeded")


# Child-process programs: `doc(...)` makes the document, `call(text)` reads it as a user would.
RENDER = f"""
import kvt.core._bindings as b
BASE = {BASE!r}
def call(text):
    b.render_dsl(text)
"""
SPEC = child_code("_schema_files_bench", "schema_files") + """
import os, tempfile
directory = tempfile.mkdtemp()
def call(text):
    with open(os.path.join(directory, "deployment-spec.yaml"), "w") as f:
        f.write(text)
    schema_files.read_deployment_spec(directory)
"""
LEVELS = """
def levels(width, depth):
    out = ["l0: &l0 [" + ", ".join(["x"] * width) + "]"]
    out += [f"l{i}: &l{i} [" + ", ".join([f"*l{i - 1}"] * width) + "]" for i in range(1, depth)]
    return ", ".join(out)
"""

LONG_SCALAR_ALIASES = {
    "executor models": RENDER + """
def doc(size, n):
    return BASE + "executors:\\n  - name: e\\n    executor: {driver: d}\\n    models: [&a " + "x" * size + ", *a" * n + "]\\n"
""",
    "executor config": RENDER + """
def doc(size, n):
    return BASE + "executor:\\n  driver: d\\n  config:\\n    k: &a " + "x" * size + "\\n" + "".join(f"    k{i}: *a\\n" for i in range(n))
""",
    "matchExpressions values": SPEC + f"""
def doc(size, n):
    return {SCHEDULING!r} + "        - values: [&a " + "x" * size + ", *a" * n + "]\\n"
""",
}


@pytest.mark.parametrize("program", LONG_SCALAR_ALIASES.values(), ids=LONG_SCALAR_ALIASES.keys())
def test_aliases_of_a_long_scalar_cost_what_the_budget_allows(program):
    # 100 kB named 1 000 times: the replays alone would take 100 MB (once, about a hundred of them
    # were built before the refusal).
    code = program + "warm_up = doc(10, 3)\nsubject = doc(100_000, 1000)\n"
    peak, outcome = peak_memory(code)
    assert outcome.startswith("ValueError") and outcome.endswith("repetition limit exceeded"), outcome
    assert peak < 32 * (100_000 + 4 * 1000), peak


# Aliases that the counts of events and of text alone allow (a hundred replays of the document's
# own events and text), whose replays would build far more than the document: refused, and the
# process grows by no more than 32 times the text. Once these took a hundred times the text.
HEAVY_REPLAYS = {
    # an anchored list of a million short items, named by 99 aliases
    "list in executor config": RENDER + """
def doc(n):
    return BASE + "executor:\\n  driver: d\\n  config:\\n    k: &a [" + ",".join(["0"] * n) + "]\\n" + "".join(f"    k{i}: *a\\n" for i in range(99))
warm_up = doc(3)
subject = doc(1_000_000)
""",
    # a 1 MB scalar named 100 times
    "scalar in executor config": LONG_SCALAR_ALIASES["executor config"] + "warm_up = doc(10, 3)\nsubject = doc(1_000_000, 99)\n",
    "scalar in matchExpressions values": LONG_SCALAR_ALIASES["matchExpressions values"] + "warm_up = doc(10, 3)\nsubject = doc(1_000_000, 99)\n",
}


@pytest.mark.parametrize("program", HEAVY_REPLAYS.values(), ids=HEAVY_REPLAYS.keys())
def test_replays_are_charged_at_what_they_build(program):
    scope = {}
    exec(program, scope)
    peak, outcome = peak_memory(program)
    assert outcome.endswith("repetition limit exceeded"), outcome
    assert peak < 32 * len(scope["subject"]), f"{peak / len(scope['subject']):.1f} times the text"


def test_small_document_may_reuse_its_nodes_heavily(bindings):
    # 2 kB whose aliases replay 400 times its events and text: within what every document may
    # build, whatever its size.
    text = BASE + "metadata:\n  a: &a [" + ", ".join(["word"] * 100) + "]\n  b: [" + ", ".join(["*a"] * 40) + "]\n"
    assert len(text) < 2100
    assert "metadata=" in bindings.render_dsl(text)


def reused_attribute_models(models, attributes):
    """A models file as people write it: each model's attributes name one of two anchored
    attribute maps (300 models of 10 attributes: 60 kB, 3 000 aliases, 8 000 parse events)."""
    anchored = {
        "key": "{data-type: string, description: 'Identifier, unique within its model', "
               "constraints: {min: '1', max: '64', nullable: false}, metadata: {owner: sales, pii: 'no'}}",
        "amount": "{data-type: double, description: 'Amount in the currency of the account', "
                  "constraints: {min: '0', nullable: false}, metadata: {owner: finance, unit: EUR}}",
    }
    lines = ["api-version: v1", "models:"]
    for m in range(models):
        lines += [f"  - name: model_{m}", "    attributes:"]
        for a in range(attributes):
            name = ["key", "amount"][a % 2]
            lines.append(f"      c{a}: &{name} {anchored[name]}" if m == 0 and a < 2 else f"      c{a}: *{name}")
    return "\n".join(lines) + "\n"


def executors_sharing_a_list(executors, models):
    """Executors that all run the same anchored list of models."""
    names = [f"model_{m}" for m in range(models)]
    lines = [BASE.rstrip("\n"), "models:", "  api-version: v1", "  models:"]
    lines += [f"    - {{name: {name}, attributes: {{id: {{data-type: string}}}}}}" for name in names]
    lines += ["output:", "  models:"] + [f"    - url: {name}" for name in names]
    lines += ["executors:", f"  - {{name: e0, executor: {{driver: d}}, models: &all [{', '.join(names)}]}}"]
    lines += [f"  - {{name: e{i}, executor: {{driver: d}}, models: *all}}" for i in range(1, executors)]
    return "\n".join(lines) + "\n"


def attributes_sharing_texts(models, attributes):
    """Attributes whose data type and description name anchored texts."""
    lines = ["api-version: v1", "models:"]
    for m in range(models):
        lines += [f"  - name: model_{m}", "    attributes:"]
        for a in range(attributes):
            if m == 0 and a == 0:
                lines.append("      c0: {data-type: &t string, description: &d 'Kept as delivered by the source system'}")
            else:
                lines.append(f"      c{a}: {{data-type: *t, description: *d}}")
    return "\n".join(lines) + "\n"


# Documents that reuse anchored nodes thousands of times, as people write them: read by every
# reader, though what their replays build passes the budget of eight times their size.
HAND_WRITTEN = {
    "attribute maps, models file": lambda b: b.render_dsl(BASE, reused_attribute_models(300, 10)),
    "attribute maps, models file, launch": lambda b: launched(
        b, BASE + "executor: {driver: d}\n", reused_attribute_models(300, 10)),
    "attribute maps, manifest": lambda b: b.render_dsl(
        BASE + "models:\n" + "".join("  " + line + "\n" for line in reused_attribute_models(300, 10).splitlines())),
    "list of models": lambda b: b.render_dsl(executors_sharing_a_list(2_000, 20)),
    "texts": lambda b: b.render_dsl(BASE, attributes_sharing_texts(300, 10)),
    "texts, launch": lambda b: launched(b, BASE + "executor: {driver: d}\n", attributes_sharing_texts(300, 10)),
}


@pytest.mark.parametrize("read", HAND_WRITTEN.values(), ids=HAND_WRITTEN.keys())
def test_hand_written_reuse_is_read(bindings, read):
    read(bindings)


BUFFERED_BOMBS = {
    "manifest metadata": RENDER + LEVELS + """
def doc(width, depth):
    return BASE + "metadata: {" + levels(width, depth) + "}\\n"
warm_up = doc(2, 2)
""",
    "executor config": RENDER + LEVELS + """
def doc(width, depth):
    return BASE + "executor: {driver: d, config: {" + levels(width, depth) + "}}\\n"
warm_up = doc(2, 2)
""",
    "deployment services": SPEC + LEVELS + """
def doc(width, depth):
    return "infraProfile: p\\nservices:\\n  - {driver: d, infraService: s, name: n, " + levels(width, depth) + "}\\n"
warm_up = "infraProfile: p\\n"
""",
}


@pytest.mark.parametrize("width, depth", [(20_000, 2), (300, 3)])
@pytest.mark.parametrize("program", BUFFERED_BOMBS.values(), ids=BUFFERED_BOMBS.keys())
def test_buffered_alias_bomb_is_refused_before_it_is_built(program, width, depth):
    code = program + f"subject = doc({width}, {depth})\n"
    scope = {}
    exec(code, scope)
    peak, outcome = peak_memory(code)
    assert outcome.endswith("repetition limit exceeded"), outcome
    # the text, its parse events and the anchored nodes kept for their aliases, and a megabyte
    # for the allocator's own: once, the whole replay budget was built first (2 000 to 3 600
    # times the text)
    assert peak < 64 * len(scope["subject"]) + 2**20, peak
