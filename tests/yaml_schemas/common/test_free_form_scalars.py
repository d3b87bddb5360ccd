"""How a free-form value (a configuration map, metadata) reads a plain scalar, whichever record holds
it and however the manifest reader takes it in (value by value, or whole ahead of its type): only
the dotted .inf and .nan forms and numbers too large for a double are non-finite, and read as null
since no JSON number holds them; words such as inf or Infinity are text; an integer is never made
a float, and one beyond 64 bits is refused with the key's path."""
import ast
import os
import re
import tempfile

import pytest

BASE = "name: o\ndomain: d\nversion: 1.0.0\n"

# Owners whose free-form value render_dsl shows, with the value V under the key `probe`: the first
# two are read value by value, the last two whole, ahead of their type.
SHOWN = {
    "executor config": "executor: {driver: d, config: {probe: V}}",
    "output port config": "output: {ports: {p: {service: x, config: {probe: V}}}}",
    "input source config": "inputs: {sources: {s: {service: x, config: {probe: V}}}}",
    "manifest metadata": "metadata: {probe: V}",
}

# Every owner of a free-form value in a manifest, and the key path of `probe` in it.
OWNERS = {
    **{name: (shape, path) for (name, shape), path in zip(SHOWN.items(), [
        "executor.config.probe", "output.ports.p.config.probe", "inputs.sources.s.config.probe", "metadata.probe"])},
    "named executor config": ("executors: [{name: e, models: [], executor: {driver: d, config: {probe: V}}}]",
                              "executors[0].executor.config.probe"),
    "output access control config": ("output: {access_control: {service: x, config: {probe: V}}}",
                                     "output.access_control.config.probe"),
    "port access control config": ("output: {ports: {p: {service: x, access_control: {service: y, config: {probe: V}}}}}",
                                   "output.ports.p.access_control.config.probe"),
    "rpc output port config": ("rpc-output: {ports: {p: {service: x, config: {probe: V}}}}",
                               "rpc-output.ports.p.config.probe"),
    "data trigger config": ("inputs: {sources: {s: {service: x, triggers: [{kind: data-changed, service: w, "
                            "config: {probe: V}}]}}}", "inputs.sources.s.triggers[0].config.probe"),
    "output model metadata": ("output: {models: [{url: m, metadata: {probe: V}}]}", "output.models[0].metadata.probe"),
}


def manifest(owner_shape, value):
    return BASE + owner_shape.replace("V", value) + "\n"


def shown(render_dsl, owner, value):
    (probe,) = re.findall(r'"probe": ([^,}]*)', render_dsl(manifest(SHOWN[owner], value)))
    return ast.literal_eval(probe)


# A plain scalar as written, and the value it reads as.
SCALARS = [
    *[(word, word) for word in ["inf", "Inf", "INF", "infinity", "Infinity", "+inf", "-Infinity", "nan", "NaN"]],
    *[(special, None) for special in [".inf", "-.Inf", "+.INF", ".nan", ".NaN"]],
    ("1e400", None),
    ("-1.5e999", None),
    ("'1e400'", "1e400"),
    ("'.inf'", ".inf"),
    ("1e20", 1e20),
    ("340282366920938463463374607431768211456.0", 3.402823669209385e38),
    ("9223372036854775807", 9223372036854775807),
    ("-9223372036854775808", -9223372036854775808),
]


@pytest.mark.parametrize("owner", SHOWN)
@pytest.mark.parametrize("text, value", SCALARS, ids=[text for text, _ in SCALARS])
def test_a_scalar_reads_the_same_in_every_owner(bindings, owner, text, value):
    assert shown(bindings.render_dsl, owner, text) == value


@pytest.fixture
def launch(bindings):
    """The launch of a project holding the manifest: its reading fails, or it goes on to the
    missing models file."""
    context = bindings.AuthenticationContext.try_default(id_token="t")

    def run(text):
        project = tempfile.mkdtemp()
        with open(os.path.join(project, "manifest.yaml"), "w", encoding="utf-8") as f:
            f.write(text)
        with pytest.raises(Exception) as caught:
            bindings.launch_data_product_from_path(project, False, context)
        return str(caught.value)

    return run


# An integer written plainly, and how messages describe it.
BIG_INTEGERS = [
    ("18446744073709551616", "integer `18446744073709551616` as u128"),
    ("340282366920938463463374607431768211455", "integer `340282366920938463463374607431768211455` as u128"),
    ("340282366920938463463374607431768211456", "integer `340282366920938463463374607431768211456`"),
    ("+340282366920938463463374607431768211456", "integer `+340282366920938463463374607431768211456`"),
    ("1" + "0" * 400, "integer `1" + "0" * 400 + "`"),
    ("-9223372036854775809", "integer `-9223372036854775809` as i128"),
    ("-340282366920938463463374607431768211456", "integer `-340282366920938463463374607431768211456`"),
    ("0x1" + "0" * 40, "integer `0x1" + "0" * 40 + "`"),
]


@pytest.mark.parametrize("owner", OWNERS)
@pytest.mark.parametrize("text, described", BIG_INTEGERS, ids=[text[:24] for text, _ in BIG_INTEGERS])
def test_an_integer_beyond_64_bits_is_refused_with_its_path(bindings, launch, capfd, owner, text, described):
    shape, path = OWNERS[owner]
    expected = re.compile(rf"{re.escape(path)}: invalid type: {re.escape(described)}, expected any (valid JSON )?value"
                          r" at line 4 column \d+$")
    with pytest.raises(ValueError) as caught:
        bindings.render_dsl(manifest(shape, text))
    assert str(caught.value).startswith(path + ": ") and expected.search(str(caught.value)), str(caught.value)
    assert expected.search(launch(manifest(shape, text)))
    capfd.readouterr()


def test_texts_that_look_like_numbers_come_back_from_to_yaml(yaml_schemas, bindings):
    # Written back as the manifest writes them, and read again: every text stays the same text.
    texts = {"script": "Infinity", "k": "inf", **{f"t{i}": text for i, (text, _) in enumerate(SCALARS + BIG_INTEGERS)}}
    config = yaml_schemas.OpaqueConfig(list(texts.items()))
    arguments = dict.fromkeys(["access_instructions", "description", "inputs", "metadata", "documentation",
                               "models", "output", "policies", "relates_to", "rpc_output", "user_functions",
                               "defer_provisioning", "always_reprovision_on_boot", "provision_timeout_secs"])
    written = yaml_schemas.Manifest(name="n", domain="d", version="1.0.0", executor=yaml_schemas.Executor(config, "d"),
                                    **arguments).to_yaml()
    # The DSL names the script, script(...), apart from the rest of the configuration, .config({...}).
    module = ast.parse(bindings.render_dsl(written))
    (call,) = [node for node in ast.walk(module) if isinstance(node, ast.Call) and getattr(node.func, "attr", "") == "config"]
    script = ast.literal_eval(call.func.value.args[0])
    assert {"script": script, **ast.literal_eval(call.args[0])} == texts
