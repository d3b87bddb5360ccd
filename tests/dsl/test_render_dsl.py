"""render_dsl: manifest text to DSL module text.

Every module produced here must be what black (the pinned release, line width 88, Python 3.10)
makes of it, and must parse. Exact texts are given where the layout itself is the point.
"""
import ast
import itertools
import json
import os
import random
import re
import textwrap
import warnings

import pytest

from child_process import peak_memory, run_python

black = pytest.importorskip("black")
MODE = black.Mode(target_versions={black.TargetVersion.PY310}, line_length=88)


@pytest.fixture(scope="module")
def render_dsl(bindings):
    return bindings.render_dsl


def check_module(text):
    # Warnings as errors: a string literal with an escape Python does not know ("\\s") still
    # compiles, with a warning, to a value that may differ from the text it was made from.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        compile(text, "<generated>", "exec")
    assert black.format_str(text, mode=MODE) == text
    return text


def data_product_arguments(text):
    """The values of the keyword arguments of the module's data_product(...) call."""
    (call,) = [node for node in ast.walk(ast.parse(text))
               if isinstance(node, ast.Call) and getattr(node.func, "id", None) == "data_product"]
    return {keyword.arg: ast.literal_eval(keyword.value) for keyword in call.keywords}


def render(render_dsl, manifest, models=None):
    return check_module(render_dsl(textwrap.dedent(manifest), models))


BASE = "name: orders\ndomain: sales\nversion: 1.0.0\n"


def test_identity_only(render_dsl):
    assert render(render_dsl, BASE) == (
        "from kvt.spec import data_product\n"
        "\n"
        'spec = data_product(name="orders", domain="sales", version="1.0.0")\n'
    )


@pytest.mark.parametrize("text", [
    "back\\slash", "C:\\new\\table", "\\", "ends in \\", 'a \\" quote', "\\x41 \\u0041 \\N{DASH} \\0",
    "tab\tline\nend", "it's \"both\"", "日本\\語", "\\\\two",
])
def test_texts_reach_the_module_as_the_same_values(render_dsl, text):
    manifest = json.dumps({"name": text, "domain": text, "version": "1.0.0"})
    assert data_product_arguments(render(render_dsl, manifest)) == {"name": text, "domain": text, "version": "1.0.0"}


def test_non_finite_config_numbers_become_none(render_dsl):
    # A number too large for a double is infinite, like .inf: no JSON value holds it.
    manifest = BASE + "executor: {driver: spark, config: {a: 1e400, b: .inf, c: -1e400, d: '1e400', e: 1e-400}}\n"
    assert '{"a": None, "b": None, "c": None, "d": "1e400", "e": 0.0}' in render(render_dsl, manifest)


def test_models_merged_from_models_text_and_referenced_only(render_dsl):
    manifest = BASE + "output:\n  promises:\n    model: [sales-eu, sales_eu, missing]\n"
    models = textwrap.dedent(
        """\
        api-version: v1
        models:
          - name: sales-eu
            description: European sales
            attributes:
              id: {data-type: int64}
              at: {data-type: {timestamp: {unit: ms}}}
            sampling: {method: head, limit: 10}
            metadata: {deprecated: true}
          - name: sales_eu
            attributes: {}
            sampling: {method: random}
          - name: unused
            attributes: {x: {data-type: {list: {value-type: {name: item, data-type: string}}}}}
        """
    )
    out = render(render_dsl, manifest, models)
    assert out == (
        "from kvt.spec import data_product, semantic_model, data_product_output\n"
        "from kvt.spec.data_types import int64, timestamp\n"
        "from kvt.core.yaml_schemas import SamplingMethod, DurationUnit\n"
        "\n"
        "sales_eu_model = (\n"
        '    semantic_model("sales-eu")\n'
        '    .description("European sales")\n'
        '    .schema({"id": int64(), "at": timestamp(DurationUnit.Milliseconds)})\n'
        "    .sampling(SamplingMethod.Head, 10)\n"
        "    .deprecated()\n"
        ")\n"
        'sales_eu_model_2 = semantic_model("sales_eu").sampling(SamplingMethod.Random)\n'
        'missing_model = semantic_model("missing")\n'
        "\n"
        "spec = data_product(name=\"orders\", domain=\"sales\", version=\"1.0.0\").output(\n"
        "    data_product_output()\n"
        "    .promise(sales_eu_model)\n"
        "    .promise(sales_eu_model_2)\n"
        "    .promise(missing_model)\n"
        ")\n"
    )


def test_inline_models_win_and_models_text_is_not_read(render_dsl):
    manifest = BASE + "models: {api-version: v1, models: []}\noutput: {promises: {model: [a]}}\n"
    out = render(render_dsl, manifest, "{{{ not yaml")
    assert 'a_model = semantic_model("a")\n' in out


def test_model_named_like_an_imported_function_gets_a_free_variable(render_dsl):
    out = render(render_dsl, BASE + "output: {promises: {model: [semantic]}}\n")
    assert 'semantic_model_2 = semantic_model("semantic")\n' in out
    assert ".promise(semantic_model_2)" in out


@pytest.mark.parametrize(
    "manifest, models, message",
    [
        ("", None, "EOF while parsing a value"),
        (BASE + "---\n" + BASE, None, "deserializing from YAML containing more than one document is not supported"),
        ("domain: d\nversion: 1.0.0\n", None, "missing field `name`"),
        (BASE + "policies:\n  - name: p\n    principals: []\n    resources: [{kind: x}]\n", None,
         # the tracked path, then the reader's own text, which names the path again
         "policies[0].resources[0].kind: policies[0].resources[0].kind: unknown variant `x`, expected one of"),
        # A tagged enumeration member holds nothing: a value there is of the wrong type.
        (BASE + "orchestration: {failure-mode: !fail-fast now}\n", None,
         'orchestration.failure-mode.fail-fast: orchestration.failure-mode: invalid type: string "now", expected unit'),
        (BASE + "executor: {driver: d, sensor: {simple: {when: !any x}}}\n", None,
         'executor.sensor.simple.when.any: executor.sensor.simple.when: invalid type: string "x", expected unit'),
        # A data trigger's metadata is a map: in list form the source-aligned input reads as no input.
        (BASE + "inputs:\n  sources:\n    a: {service: s, triggers: [{kind: data-changed, service: w, metadata: [n]}]}\n",
         None, "inputs.sources.a: inputs.sources.a: data did not match any variant of untagged enum Input at line 6"),
        (BASE, "", "EOF while parsing a value"),
        (BASE, "api-version: v1\nmodels: []\n---\n{}\n",
         "deserializing from YAML containing more than one document is not supported"),
    ],
)
def test_unreadable_documents(render_dsl, manifest, models, message):
    with pytest.raises(ValueError) as caught:
        render_dsl(manifest, models)
    assert str(caught.value).startswith(message)


@pytest.mark.parametrize("argument", [{"manifest_yaml": 1}, {"manifest_yaml": "x", "models_yaml": b"x"}])
def test_argument_types(render_dsl, argument):
    with pytest.raises(TypeError, match=next(k for k, v in argument.items() if not isinstance(v, str))):
        render_dsl(**argument)


@pytest.mark.parametrize(
    "tool, path",
    [
        ("\"__import__('os').system('echo owned')\"", "output.promises.validation[0].dataQualityTool"),
        ("class", "output.promises.validation[0].dataQualityTool"),
    ],
)
def test_quality_tool_that_is_no_python_name_is_refused(render_dsl, tool, path):
    manifest = BASE + f"output:\n  promises:\n    validation:\n      - {{dataQualityTool: {tool}, sources: [a]}}\n"
    with pytest.raises(ValueError) as caught:
        render_dsl(manifest)
    assert str(caught.value).startswith(path + ": ")


def test_warnings_are_written_to_the_standard_error_descriptor(render_dsl, capfd):
    manifest = BASE + textwrap.dedent(
        """\
        executor: {driver: d, sensor: {expression: {when: 'a "b"'}}}
        output:
          promises:
            validation: [{name: check, computeService: spark}]
        rpc-output:
          functions:
            f: {request: q, response: r, promises: {contracts: [c1, c2]}}
        """
    )
    render(render_dsl, manifest)
    assert capfd.readouterr().err == (
        'warning: expression sensor (when: "a \\"b\\"") cannot be converted to Python DSL; manual conversion required\n'
        'warning: contract Some("check") has compute_service but no source; cannot emit .compute() without a verify script\n'
        'warning: RPC function promises (contracts: ["c1", "c2"]) not yet supported in Python DSL\n'
    )


class ManifestGenerator:
    """Random manifests using every statement kind, with texts of lengths around the line width."""

    TYPES = ["int64", "string", "bool", "double", "date", {"timestamp": {"unit": "us", "timezone": "UTC"}},
             {"decimal128": {"precision": 10, "scale": 2}},
             {"list": {"value-type": {"name": "item", "data-type": "int32"}}},
             {"struct": {"fields": [{"name": "a", "data-type": "string"}]}}]

    def __init__(self, seed):
        self.rnd = random.Random(seed)

    def text(self, low=0, high=100):
        r = self.rnd
        pieces = ["orders", "customer", "it's", 'say "hi"', "日本", "tab\tand", "back\\slash", " ", "x" * 30]
        out = ""
        target = r.randint(low, high)
        while len(out) < target:
            out += r.choice(pieces)
        return out

    def name(self):
        return self.rnd.choice(["orders", "sales-eu", "sales_eu", "semantic", "customer"]) + \
            self.rnd.choice(["", "", "-" + "x" * self.rnd.randint(1, 60)])

    def contract(self, models):
        r = self.rnd
        if r.random() < 0.5:
            c = {"name": self.text(1, 40)} if r.random() < 0.7 else {}
            if r.random() < 0.6:
                c["source"] = self.text(1, 60)
                if r.random() < 0.5:
                    c["computeService"] = r.choice(["spark", {"driver": "k8s"}, {"service": "svc"}])
            if r.random() < 0.5:
                c["models"] = r.sample(models, k=min(len(models), 2))
            if r.random() < 0.4:
                c["description"] = self.text(0, 120)
            return c
        return {"dataQualityTool": r.choice(["gx", "great_expectations", "soda", "dbt"]),
                "sources": [self.text(1, 50) for _ in range(r.randint(0, 3))],
                **({"name": self.text(1, 30)} if r.random() < 0.5 else {}),
                **({"model": r.choice(models)} if r.random() < 0.5 else {})}

    def manifest(self):
        r = self.rnd
        models = [self.name() for _ in range(r.randint(1, 5))]
        m = {"name": self.text(1, 70), "domain": self.text(1, 30), "version": "1.0.0"}
        if r.random() < 0.5:
            m["description"] = self.text(0, 200)
        if r.random() < 0.3:
            m["metadata"] = {"team": self.text(1, 20), "tier": r.randint(-5, 2**63), "ratio": 0.5, "flag": True}
        if r.random() < 0.3:
            m["access_instructions"] = {"external": {"default": self.text(1, 90)}}
        if r.random() < 0.5:
            m["policies"] = [{"name": self.text(1, 20), "principals": [{"user": self.text(1, 40)}],
                              "resources": [{"kind": r.choice(["owner", "outputs", "dataProduct"])}]}]
        if r.random() < 0.6:
            m["executor"] = {"driver": "d", "config": {"script": "main.py", "retries": r.randint(0, 9),
                                                       "args": [self.text(0, 30)]},
                             **({"service": "spark"} if r.random() < 0.5 else {}),
                             **({"sensor": {"simple": {"startup": False, "when": "any"}}} if r.random() < 0.3 else {})}
        if r.random() < 0.7:
            sources = {}
            for i in range(r.randint(1, 3)):
                if r.random() < 0.5:
                    sources[f"in-{i}"] = {"dataProduct": self.text(1, 40), "output": "main",
                                          "expects": {"model": [{"mine": r.choice(models), "upstream": "u"}],
                                                      "validation": [self.contract(models)]}}
                else:
                    sources[f"in-{i}"] = {"service": self.text(1, 30), "config": {"schema": "s"},
                                          "triggers": [{"kind": "data-changed", "service": "s"}] * r.randint(0, 2),
                                          "expects": {"model": [{"model": r.choice(models), "source": "t"}]}}
            m["inputs"] = {"sources": sources}
            if r.random() < 0.4:
                m["inputs"]["triggers"] = [{"cronSchedule": "0 * * * *"}]
        if r.random() < 0.8:
            m["output"] = {"promises": {"model": models, "validation": [self.contract(models) for _ in range(r.randint(0, 2))]},
                           "ports": {"main": {"service": "s3", "config": {"bucket": self.text(1, 60)}}}}
        if r.random() < 0.4:
            m["models"] = {"api-version": "v1", "models": [
                {"name": name, "description": self.text(0, 100),
                 "attributes": {self.text(1, 30): {"data-type": r.choice(self.TYPES)} for _ in range(r.randint(0, 6))},
                 **({"sampling": {"method": "head", "limit": r.randint(1, 10**6)}} if r.random() < 0.5 else {})}
                for name in models if name[0].isalpha() and name == name.lower()]}
        return m


def test_random_manifests_give_what_black_gives(render_dsl):
    yaml = pytest.importorskip("yaml")
    count = int(os.environ.get("KVT_DSL_RANDOM_MANIFESTS", "150"))
    for seed in range(count):
        manifest = ManifestGenerator(seed).manifest()
        text = yaml.safe_dump(manifest, allow_unicode=True, sort_keys=False)
        try:
            out = check_module(render_dsl(text))
            # The manifest's keys as the call's keyword arguments, with the same values.
            arguments = data_product_arguments(out)
            assert arguments == {k: manifest.get(k) for k in arguments} and {"name", "domain"} <= arguments.keys()
        except (AssertionError, SyntaxError):
            pytest.fail(f"seed {seed}:\n{text}\n---\n{render_dsl(text)}")


def test_model_statements_follow_reference_order_and_model_needs(render_dsl):
    manifest = BASE + textwrap.dedent(
        """\
        inputs:
          sources:
            up: {dataProduct: d, output: o, expects: {model: [{mine: events, upstream: u}]}}
        output: {promises: {model: [events, zero]}}
        rpc-output: {functions: {f: {request: 2024_sales, response: events}}}
        models:
          api-version: v1
          models:
            - name: events
              attributes:
                at: {data-type: {list: {value-type: {name: t, data-type: {timestamp: {unit: s}}}}}}
            - name: zero
              attributes: {}
              sampling: {method: disabled}
        """
    )
    out = render(render_dsl, manifest)
    assert out.startswith(
        "from kvt.spec import (\n"
        "    data_product,\n"
        "    semantic_model,\n"
        "    data_product_input,\n"
        "    data_product_output,\n"
        "    data_product_rpc_output,\n"
        "    rpc_function,\n"
        "    remote,\n"
        ")\n"
        "from kvt.spec.data_types import list, timestamp\n"
        "from kvt.core.yaml_schemas import Field, SamplingMethod, DurationUnit\n"
        "\n"
        "events_model = semantic_model(\"events\").schema(\n"
    )
    # referenced by an input, the output and a function: one statement, at its first reference
    assert out.count("events_model = ") == 1
    assert 'zero_model = semantic_model("zero").sampling(SamplingMethod.Disabled)\n' in out
    assert '_2024_sales_model = semantic_model("2024_sales")\n' in out


# Each entry adds one `.method(...)` link to a chain of the generated module.
CHAIN_SECTIONS = {
    "global_trigger": lambda n: "inputs:\n  triggers:\n" + "  - {cronSchedule: x}\n" * n,
    "input": lambda n: "inputs:\n  sources:\n" + "".join(f"    s{i}: {{service: x}}\n" for i in range(n)),
    "port": lambda n: "output:\n  ports:\n" + "".join(f"    p{i}: {{service: x}}\n" for i in range(n)),
    "promise": lambda n: "output:\n  promises:\n    model: [" + ", ".join(f"m{i}" for i in range(n)) + "]\n",
    "control": lambda n: "policies:\n" + "".join(
        f"  - {{name: p{i}, principals: [], resources: [{{kind: owner}}]}}\n" for i in range(n)),
}

LONG_CHAINS_CHILD = r"""
import json, sys, threading
import kvt.core._bindings as b
cases = json.loads(sys.stdin.read())
threading.stack_size(256 * 1024)
links = {}
def run(method, manifest):
    links[method] = b.render_dsl(manifest).count("." + method + "(")
for method, manifest in cases.items():
    print("running", method, flush=True)
    thread = threading.Thread(target=run, args=(method, manifest))
    thread.start()
    thread.join()
print(json.dumps(links))
"""


def test_long_chains_render_in_a_small_thread_stack(render_dsl):
    for section in CHAIN_SECTIONS.values():
        render(render_dsl, BASE + section(3))
    # Far longer chains than a recursive printer survives in a 256 KiB stack (it fell over near
    # 1 400 links); running out of stack ends the child, so the cases run there.
    count = 60_000
    cases = {method: BASE + section(count) for method, section in CHAIN_SECTIONS.items()}
    result = run_python(LONG_CHAINS_CHILD, input=json.dumps(cases).encode())
    lines = result.stdout.decode().splitlines()
    assert result.returncode == 0, f"ended while {lines[-1:]}: {result.stderr.decode()[-2000:]}"
    assert json.loads(lines[-1]) == dict.fromkeys(CHAIN_SECTIONS, count)


def test_memory_of_many_small_statements_stays_near_the_output_size(render_dsl):
    # One statement per model, each a handful of leaves: per-statement bookkeeping must not cost
    # kilobytes each (it once took 250 times the output).
    code = textwrap.dedent(
        """\
        import kvt.core._bindings as b
        def manifest(n):
            names = ", ".join(f"m{i}" for i in range(n))
            return "name: o\\ndomain: d\\nversion: 1.0.0\\noutput: {promises: {model: [" + names + "]}}\\n"
        call = b.render_dsl
        warm_up = manifest(3)
        subject = manifest(20_000)
        """
    )
    output = render_dsl(BASE + CHAIN_SECTIONS["promise"](20_000))
    peak, outcome = peak_memory(code)
    assert outcome == "ok"
    assert peak < 100 * len(output)



# Models of many attributes, many with what the module never shows (description, constraints,
# metadata).
WIDE_MODELS = """\
def attribute(m, a):
    text = f"      a_{a}_{m}:\\n        data-type: {['int64', 'string', 'double'][a % 3]}\\n"
    if a % 2 == 0:
        text += f"        description: 'Attribute {a} of model {m}'\\n"
    if a % 3 == 0:
        text += f"        constraints: {{min: '0', max: '{a * 7919}'}}\\n"
    if a % 4 == 0:
        text += f"        metadata: {{source: system-{a % 9}, owner: data-team}}\\n"
    return text
def manifest(n):
    models = "".join(f"  - name: model-{m}\\n    attributes:\\n" + "".join(attribute(m, a) for a in range(50))
                     for m in range(n))
    names = ", ".join(f"model-{m}" for m in range(n))
    return ("name: o\\ndomain: d\\nversion: 1.0.0\\noutput: {promises: {model: [" + names + "]}}\\n"
            "models:\\n  api-version: v1\\n  models:\\n" + models)
"""


def test_memory_of_wide_models_stays_within_four_times_the_input(render_dsl):
    # The manifest read, the syntax trees of the models and the growing text must not all be held
    # at once (together they took nearly seven times the input).
    scope = {}
    exec(WIDE_MODELS, scope)
    subject = scope["manifest"](400)
    check_module(render_dsl(scope["manifest"](2)))
    code = WIDE_MODELS + textwrap.dedent(
        """\
        import kvt.core._bindings as b
        call = b.render_dsl
        warm_up = manifest(3)
        subject = manifest(400)
        """
    )
    peak, outcome = peak_memory(code)
    assert outcome == "ok"
    size = len(subject.encode())
    assert peak < 4 * size, f"{peak / size:.2f} times the input"

def model_variables(render_dsl, names):
    manifest = BASE + "output: {promises: {model: [" + ", ".join(names) + "]}}\n"
    return dict((name, var) for var, name in re.findall(r'^(\w+) = semantic_model\("(.*)"\)$',
                                                      render_dsl(manifest), re.M))


@pytest.mark.parametrize(
    "names, variables",
    [
        # `-` and `_` give one base; later names count on from the last suffix given
        (["a-b", "c", "a_b", "a-b-model", "a_b_model"],
         ["a_b_model", "c_model", "a_b_model_2", "a_b_model_model", "a_b_model_model_2"]),
        # a name already ending like a suffixed variable has a base of its own
        (["x-model-2", "x", "x-model", "x_model_2", "x_"],
         ["x_model_2_model", "x_model", "x_model_model", "x_model_2_model_2", "x__model"]),
        # a base taken by an imported name starts at _2, and so do the names after it
        (["semantic", "semantic-", "semantic_"], ["semantic_model_2", "semantic__model", "semantic__model_2"]),
        # two bases, their names interleaved
        (["a-b", "a--b", "a_b", "a-_b", "a__b", "a_-b"],
         ["a_b_model", "a__b_model", "a_b_model_2", "a__b_model_2", "a__b_model_3", "a__b_model_4"]),
    ],
)
def test_model_variables_take_the_next_free_suffix_of_their_base(render_dsl, names, variables):
    assert model_variables(render_dsl, names) == dict(zip(names, variables))


def test_many_names_of_one_base_take_the_next_free_suffixes(render_dsl):
    # 4 096 names that all turn into the one variable base: each takes the next suffix in turn
    # (the cost of reaching them is measured in benchmarks/bench_render_dsl.py)
    names = ["m" + "".join(s + "x" for s in seps) for seps in itertools.product("-_", repeat=12)]
    text = "name: o\ndomain: d\nversion: 1.0.0\noutput: {promises: {model: [" + ", ".join(names) + "]}}\n"
    assigned = re.findall(r"^(\w+) = semantic_model\(", render_dsl(text), re.M)
    base = "m" + "_x" * 12 + "_model"
    assert assigned == [base] + [f"{base}_{i}" for i in range(2, len(names) + 1)]
