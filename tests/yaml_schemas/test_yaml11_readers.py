"""Every YAML writer quotes the texts that YAML 1.1 readers take for booleans, numbers, dates, or
the merge and value keys: PyYAML and the package's own readers read each text back unchanged, from
every place a text is written (keys, values, free-form configuration). Ordinary texts stay plain.
soda-core's own reading of the SodaCL checks is in tests/contracts/test_field_verifiers.py."""
import pytest
import yaml
from bench_hooks import load_hook, schema_files
from yaml11_texts import ORDINARY, RESOLVED_OTHERWISE

PYYAML_LOADER = getattr(yaml, "CSafeLoader", yaml.SafeLoader)


def pyyaml_load(text):
    return yaml.load(text, Loader=PYYAML_LOADER)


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
