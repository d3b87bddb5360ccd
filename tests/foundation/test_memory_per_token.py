"""What reading costs per token: documents made of many tiny values (a free-form list of zeros or
of empty lists, a map of small input sources) must not cost far more than their text. Each reader
runs in a fresh interpreter; the growth of its peak resident size above what it held before the
call is bounded by a multiple of the input: 32 times for every reader (the launch, which reads and
checks the project's manifest before its deployment spec; the models file; the
deployment spec), 48 times for render_dsl. Once a reader held every event of a long
free-form value ahead of reading it, about a hundred times the text; a value buffered whole (kept
unknown keys, untagged and internally tagged unions) took some 88 bytes a node, near sixty times."""
import pytest

from bench_hooks import child_code
from child_process import peak_memory

# The documents, about 2 MB each, and a realistic manifest of wide models beside them.
SHAPES = """
BASE = "name: o\\ndomain: d\\nversion: 1.0.0\\n"
def flow_list(item, n):
    return "[" + ",".join([item] * n) + "]"
def executor_config(value):
    return BASE + "executor: {driver: d, config: {k: " + value + "}}\\n"
def zeros(n):
    return executor_config(flow_list("0", n))
def empty_lists(n):
    return executor_config(flow_list("[]", n))
# Values buffered whole before they are typed: kept unknown keys of the manifest's metadata, an
# input source (an untagged union), a relation of a model (an internally tagged union, whose
# unknown keys are skipped) and a service of the deployment spec (an untagged union
# that refuses a list where a text belongs).
def metadata(value):
    return BASE + "metadata: {k: " + value + "}\\n"
def source_config(value):
    return BASE + "inputs:\\n  sources:\\n    s: {service: x, config: {k: " + value + "}}\\n"
def relation_extra(value):
    return ("api-version: v1\\nmodels:\\n- name: m\\n  attributes: {}\\n  relates-to:\\n"
            "  - {relationship-type: GlossaryTerm, name: g, term-id: t, extra: " + value + "}\\n")
def service_environment(value):
    return "environment: e\\ninfraProfile: p\\nservices:\\n  - {dataProductName: a, output: o, environment: " + value + "}\\n"
def sources(n):
    return BASE + "inputs:\\n  sources:\\n" + "".join(f"    s{i}: {{service: x}}\\n" for i in range(n))
def attribute(m, a):
    text = f"      a_{a}_{m}:\\n        data-type: {['int64', 'string', 'double'][a % 3]}\\n"
    if a % 2 == 0:
        text += f"        description: 'Attribute {a} of model {m}'\\n"
    if a % 3 == 0:
        text += f"        constraints: {{min: '0', max: '{a * 7919}'}}\\n"
    return text
def wide_models(n):
    models = "".join(f"  - name: model-{m}\\n    attributes:\\n" + "".join(attribute(m, a) for a in range(50))
                     for m in range(n))
    return BASE + "models:\\n  api-version: v1\\n  models:\\n" + models
"""

# The manifest documents, which render_dsl reads too.
DOCUMENTS = {
    "list of zeros": "zeros(1_000_000)",
    "list of empty lists": "empty_lists(700_000)",
    "list of nulls": 'executor_config(flow_list("~", 750_000))',
    "list of one-item maps": 'executor_config(flow_list("{a: [0]}", 220_000))',
    "input sources": "sources(80_000)",
    "wide models": "wide_models(500)",
}

# The launch stops at the missing deployment spec, once the manifest is read and checked.
LAUNCH = """
import os, tempfile
import kvt.core._bindings as b
context = b.AuthenticationContext.try_default(id_token="t")
def call(text):
    project = tempfile.mkdtemp()
    with open(os.path.join(project, "manifest.yaml"), "w") as f:
        f.write(text if "models:" in text else text + "models: {api-version: v1, models: [{name: m, attributes: {}}]}\\n")
    try:
        b.launch_data_product_from_path(project, False, context)
    except Exception as e:
        if "deployment-spec.yaml" not in str(e):
            raise
"""
MODELS_FILE = child_code("_schema_files_bench", "schema_files") + """
def call(text):
    schema_files.read_models_yaml(text)
"""
# A service holding a list where a text belongs is refused, once buffered whole.
DEPLOYMENT_SPEC = child_code("_schema_files_bench", "schema_files") + """
import os, tempfile
def call(text):
    project = tempfile.mkdtemp()
    with open(os.path.join(project, "deployment-spec.yaml"), "w") as f:
        f.write(text)
    try:
        schema_files.read_deployment_spec(project)
    except ValueError as e:
        if "data did not match any variant of untagged enum DeploymentService" not in str(e):
            raise
"""
RENDER = """
import kvt.core._bindings as b
def call(text):
    b.render_dsl(text)
"""


def growth_per_byte(program, document, warm_up="zeros(3)"):
    code = SHAPES + program + f"warm_up = {warm_up}\nsubject = {document}\n"
    scope = {}
    exec(SHAPES + f"subject = {document}\n", scope)
    peak, outcome = peak_memory(code)
    assert outcome == "ok", outcome
    return peak / len(scope["subject"])


# Each reader with the documents it reads and a small one of the same shape that warms it up.
READS = {
    **{f"manifest, {name}": (LAUNCH, document, "zeros(3)") for name, document in DOCUMENTS.items()},
    "manifest, metadata of small maps": (LAUNCH, 'metadata(flow_list("{a: 1}", 300_000))', "metadata('[]')"),
    "manifest, input source config of zeros": (LAUNCH, 'source_config(flow_list("0", 1_000_000))',
                                                "source_config('[]')"),
    "models file, relation with a list of zeros": (MODELS_FILE, 'relation_extra(flow_list("0", 1_000_000))',
                                                   "relation_extra('[]')"),
    "deployment spec, service with small maps": (DEPLOYMENT_SPEC,
                                                          'service_environment(flow_list("{a: 1}", 300_000))',
                                                          "service_environment('[]')"),
}


@pytest.mark.parametrize("program, document, warm_up", READS.values(), ids=READS.keys())
def test_read_stays_within_32_times_the_text(program, document, warm_up):
    ratio = growth_per_byte(program, document, warm_up)
    assert ratio < 32, f"{ratio:.1f} times the text"


@pytest.mark.parametrize("document", DOCUMENTS.values(), ids=DOCUMENTS.keys())
def test_render_dsl_stays_within_48_times_the_text(document):
    ratio = growth_per_byte(RENDER, document)
    assert ratio < 48, f"{ratio:.1f} times the text"
