"""What reading costs per token: documents made of many tiny values (a free-form list of zeros or
of empty lists, a map of small input sources) must not cost far more than their text. Each reader
runs in a fresh interpreter; the growth of its peak resident size above what it held before the
call is bounded by a multiple of the input: 32 times for the manifest read with its check (the
launch, which reads and checks the project's manifest before its deployment specification), 48
times for render_dsl. Once a reader held every event of a long free-form value ahead of reading
it, about a hundred times the text."""
import pytest

from child_process import peak_memory

# The documents, about 2 MB each, and a realistic manifest of wide models beside them.
SHAPES = """
BASE = "name: o\\ndomain: d\\nversion: 1.0.0\\n"
def zeros(n):
    return BASE + "executor: {driver: d, config: {k: [" + ",".join(["0"] * n) + "]}}\\n"
def empty_lists(n):
    return BASE + "executor: {driver: d, config: {k: [" + ",".join(["[]"] * n) + "]}}\\n"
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

DOCUMENTS = {
    "list of zeros": "zeros(1_000_000)",
    "list of empty lists": "empty_lists(700_000)",
    "input sources": "sources(80_000)",
    "wide models": "wide_models(500)",
}

# The launch stops at the missing deployment specification, once the manifest is read and checked.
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
RENDER = """
import kvt.core._bindings as b
def call(text):
    b.render_dsl(text)
"""


def growth_per_byte(program, document):
    code = SHAPES + program + f"warm_up = zeros(3)\nsubject = {document}\n"
    scope = {}
    exec(SHAPES + f"subject = {document}\n", scope)
    peak, outcome = peak_memory(code)
    assert outcome == "ok", outcome
    return peak / len(scope["subject"])


@pytest.mark.parametrize("document", DOCUMENTS.values(), ids=DOCUMENTS.keys())
def test_manifest_read_and_check_stays_within_32_times_the_text(document):
    ratio = growth_per_byte(LAUNCH, document)
    assert ratio < 32, f"{ratio:.1f} times the text"


@pytest.mark.parametrize("document", DOCUMENTS.values(), ids=DOCUMENTS.keys())
def test_render_dsl_stays_within_48_times_the_text(document):
    ratio = growth_per_byte(RENDER, document)
    assert ratio < 48, f"{ratio:.1f} times the text"
