"""Every YAML writer quotes the texts that YAML 1.1 readers take for booleans, numbers, dates, or
the merge and value keys: PyYAML and the package's own readers read each text back unchanged, from
every place a text is written (keys, values, free-form configuration). Ordinary texts stay plain.
Texts across lines read the same in YAML 1.1 and 1.2 readers, and no writer ends its document with
a "..." line. soda-core's own reading of the SodaCL checks is in tests/contracts/test_field_verifiers.py."""
import io
import re

import pytest
import yaml
from bench_hooks import load_hook, schema_files
from ruamel.yaml import YAML
from yaml11_texts import KEEP_CHOMPED, LINE_SEPARATED, ORDINARY, RESOLVED_OTHERWISE

PYYAML_LOADER = getattr(yaml, "CSafeLoader", yaml.SafeLoader)


def pyyaml_load(text):
    return yaml.load(text, Loader=PYYAML_LOADER)


def ruamel_reader(version):
    def load(text):
        reader = YAML(typ="safe", pure=True)
        reader.version = version
        return reader.load(io.StringIO(text))

    return load


# Readers that differ on the characters that end a line: PyYAML (YAML 1.1) and ruamel.yaml reading
# as YAML 1.2 and as YAML 1.1.
READERS = {"PyYAML": pyyaml_load, "ruamel 1.2": ruamel_reader((1, 2)), "ruamel 1.1": ruamel_reader((1, 1))}


def models(ys, text):
    attribute = ys.Attribute(ys.DataType.PrimitiveType(ys.PrimitiveType.String), text, ys.FieldMetaData({text: text}),
                             ys.FieldConstraints(text, text, True), None, None)
    return ys.Models(text, [ys.Model({text: attribute}, ys.DataModelReference("orders"), text, None, None, None)])


def manifest(ys, text):
    args = dict.fromkeys(["access_instructions", "inputs", "documentation", "models", "output", "policies",
                          "relates_to", "rpc_output", "user_functions", "provision_timeout_secs"])
    return ys.Manifest(name="orders", domain="sales", version="1.0.0", description=text,
                       executor=ys.Executor(ys.OpaqueConfig([(text, text), ("list", [text])]), "spark"),
                       metadata=ys.DataProductMetadata([(text, text)], []), defer_provisioning=False,
                       always_reprovision_on_boot=False, **args)


def deployment_spec(ys, text):
    services = [ys.DeploymentService.InfraService(ys.InfraService("kvt:kubernetes/compute", text, "compute", text)),
                ys.DeploymentService.DataProductService(ys.DataProductService(text, text, text))]
    return ys.DeploymentSpec("prod", text, None, None, services, text)


def read_deployment_spec(text, tmp_path):
    (tmp_path / "deployment-spec.yaml").write_text(text, encoding="utf-8")
    return schema_files().read_deployment_spec(str(tmp_path))


# Each writer: the document holding `text`, and the package's own reader of what it writes.
WRITERS = {
    "Models.to_yaml": (models, lambda out, tmp_path: schema_files().read_models_yaml(out)),
    "Manifest.to_yaml": (manifest, lambda out, tmp_path: load_hook("_manifest_bench").manifest_object(out)),
    "DeploymentSpec.to_yaml": (deployment_spec, read_deployment_spec),
}


@pytest.mark.parametrize("writer", WRITERS)
def test_texts_yaml11_readers_resolve_read_back_unchanged(yaml_schemas, tmp_path, writer):
    build, read_back = WRITERS[writer]
    wrong = []
    for text in RESOLVED_OTHERWISE:
        doc = build(yaml_schemas, text)
        out = doc.to_yaml()
        try:
            by_pyyaml = pyyaml_load(out)
        except yaml.YAMLError as error:
            by_pyyaml = error
        if by_pyyaml != doc.to_dict() or read_back(out, tmp_path).to_dict() != doc.to_dict():
            wrong.append((text, out, by_pyyaml))
    assert not wrong, wrong[:3]


def test_sodacl_patterns_yaml11_readers_resolve_read_back_unchanged(bindings):
    wrong = []
    for text in RESOLVED_OTHERWISE:
        out = bindings.field_verifiers_to_sodacl_yaml(text, {text: [bindings.FieldVerifier.MatchRegex(text)]})
        try:
            by_pyyaml = pyyaml_load(out)
        except yaml.YAMLError as error:
            by_pyyaml = error
        if by_pyyaml != {f"checks for {text}": [{f"invalid_count({text}) = 0": {"valid regex": text}}]}:
            wrong.append((text, out, by_pyyaml))
    assert not wrong, wrong[:3]


@pytest.mark.parametrize("text", ORDINARY)
def test_ordinary_texts_stay_plain(yaml_schemas, bindings, text):
    assert yaml_schemas.Models(text, []).to_yaml() == f"api-version: {text}\nmodels: []\n"
    written = manifest(yaml_schemas, text).to_yaml()
    assert f"\ndescription: {text}\n" in f"\n{written}" and pyyaml_load(written)["description"] == text
    assert f"\n  environment: {text}\n" in deployment_spec(yaml_schemas, text).to_yaml()
    sodacl = bindings.field_verifiers_to_sodacl_yaml("m", {"f": [bindings.FieldVerifier.MatchRegex(text)]})
    assert sodacl.splitlines()[2] == f"    valid regex: {text}"


def sodacl_checks(bindings, text):
    """The SodaCL checks holding `text` as model, field and pattern, and what they hold."""
    out = bindings.field_verifiers_to_sodacl_yaml(text, {text: [bindings.FieldVerifier.MatchRegex(text)]})
    return out, {f"checks for {text}": [{f"invalid_count({text}) = 0": {"valid regex": text}}]}


def misread(yaml_schemas, bindings, tmp_path, text):
    """Each writer's document holding `text` that some reader (or the package's own) reads otherwise,
    with the text written and what each reader made of it."""
    written = []
    for name, (build, read_back) in WRITERS.items():
        doc = build(yaml_schemas, text)
        out = doc.to_yaml()
        written.append((name, out, doc.to_dict(), {"own": read_back(out, tmp_path).to_dict()}))
    written.append(("SodaCL", *sodacl_checks(bindings, text), {}))
    wrong = []
    for name, out, expected, readings in written:
        for reader, load in READERS.items():
            try:
                readings[reader] = load(out)
            except Exception as error:  # noqa: BLE001 - a refused document is a finding too
                readings[reader] = error
        if any(reading != expected for reading in readings.values()):
            wrong.append((name, text, out, readings))
    return wrong, [out for _, out, _, _ in written]


def test_line_separators_are_escaped_in_double_quotes(yaml_schemas, bindings, tmp_path):
    # Written as they are, in a literal block, YAML 1.2 readers refuse the document or read
    # "\n\u2028z" as "\n\u2028 z", and in single quotes a YAML 1.1 reader starts a new line.
    wrong = []
    for text in LINE_SEPARATED:
        found, outs = misread(yaml_schemas, bindings, tmp_path, text)
        wrong += found
        wrong += [(text, out) for out in outs if "\u2028" in out or "\u2029" in out]
    assert not wrong, wrong[:3]
    assert yaml_schemas.Models("a\nb\u2028c", []).to_yaml() == 'api-version: "a\\nb\\Lc"\nmodels: []\n'


def test_keep_chomped_texts_end_the_document_without_a_document_end_line(yaml_schemas, bindings, tmp_path):
    # The deployment spec and the SodaCL checks end with the text itself, the others with a later key.
    wrong = []
    for text in KEEP_CHOMPED:
        found, outs = misread(yaml_schemas, bindings, tmp_path, text)
        wrong += found
        wrong += [(text, out) for out in outs if not re.search(r"\|[1-9]?\+", out) or "\n..." in out]
    assert not wrong, wrong[:3]
    assert yaml_schemas.Models("a\n\n", []).to_yaml() == "api-version: |+\n  a\n\nmodels: []\n"
