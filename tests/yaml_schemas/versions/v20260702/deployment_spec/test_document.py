"""deployment-spec.yaml read as a whole: keys, defaults, omissions, file failures."""

import os

import pytest
from deployment_spec_fixtures import read_spec, round_trip, spec_error  # noqa: F401
from bench_hooks import schema_files

EIGHT_KEYS = (
    "`environment`, `infraProfile`, `nodeScheduling`, `resources`, `services`, "
    "`infraProfileDomain`, `params`, `versioned`"
)


def test_only_infra_profile(read_spec, round_trip):
    spec = read_spec("infraProfile: prod\n")
    assert spec.environment == ""
    assert spec.infra_profile == "prod"
    assert spec.node_scheduling is None
    assert spec.resources is None
    assert spec.services == []
    assert spec.infra_profile_domain is None
    assert spec.params == ""
    assert spec.versioned is None
    assert round_trip(spec) == {"infraProfile": "prod"}
    assert spec.to_yaml() == "infraProfile: prod\n"


def test_every_key_in_declared_order(read_spec, round_trip):
    text = """
versioned: true
params: '{"a": 1}'
infraProfileDomain: dom
services:
  - {driver: d, infraService: s, name: n}
resources: {}
nodeScheduling: {}
infraProfile: p
environment: dev
"""
    spec = read_spec(text)
    assert list(round_trip(spec)) == [
        "environment", "infraProfile", "nodeScheduling", "resources", "services",
        "infraProfileDomain", "params", "versioned",
    ]
    assert spec.params == '{"a": 1}'
    assert spec.versioned is True


@pytest.mark.parametrize(
    "text, expected",
    [
        # Texts take any scalar as written.
        ("infraProfile: ~\nenvironment: null\nparams: 12\n", {"infraProfile": "~", "environment": "null", "params": "12"}),
        ("infraProfile: true\nenvironment: 0x10\n", {"infraProfile": "true", "environment": "0x10"}),
        ("infraProfile: ''\n", {"infraProfile": ""}),
        ("infraProfile:\n", {"infraProfile": ""}),
        # An empty environment, quoted or missing, is not written back.
        ("infraProfile: p\nenvironment: ''\n", {"infraProfile": "p"}),
        ("infraProfile: p\nenvironment:\n", {"infraProfile": "p"}),
        # Null means absent for the optional values; false is kept.
        ("infraProfile: p\ninfraProfileDomain: ~\nversioned: null\nresources:\nnodeScheduling: NULL\n", {"infraProfile": "p"}),
        ("infraProfile: p\ninfraProfileDomain: ''\nversioned: false\n", {"infraProfile": "p", "infraProfileDomain": "", "versioned": False}),
        ("infraProfile: p\nservices:\n", {"infraProfile": "p"}),
        ("infraProfile: p\nservices: []\n", {"infraProfile": "p"}),
        # Anchors and aliases are followed.
        ("environment: &e dev\ninfraProfile: *e\n", {"environment": "dev", "infraProfile": "dev"}),
        ('{"infraProfile": "p", "params": "{\\"k\\": [1]}"}', {"infraProfile": "p", "params": '{"k": [1]}'}),
    ],
)
def test_values(read_spec, round_trip, text, expected):
    assert round_trip(read_spec(text)) == expected


@pytest.mark.parametrize(
    "text, message",
    [
        ("", "missing field `infraProfile`"),
        ("   \n# nothing\n", "missing field `infraProfile` at line 3 column 1"),
        ("environment: dev\n", "missing field `infraProfile`"),
        ("- a\n", "invalid type: sequence, expected struct DeploymentSpec"),
        ("just text\n", 'invalid type: string "just text", expected struct DeploymentSpec'),
        ("infraProfile: p\ninfra_profile: q\n", f"unknown field `infra_profile`, expected one of {EIGHT_KEYS} at line 2 column 1"),
        ("Environment: x\ninfraProfile: p\n", f"unknown field `Environment`, expected one of {EIGHT_KEYS}"),
        ("infraProfile: p\ninfraProfile: q\n", "duplicate field `infraProfile`"),
        ("infraProfile: p\nparams: {a: 1}\n", "params: invalid type: map, expected a string at line 2 column 9"),
        ("infraProfile: [p]\n", "infraProfile: invalid type: sequence, expected a string at line 1 column 15"),
        ("infraProfile: p\nversioned: yes\n", 'versioned: invalid type: string "yes", expected a boolean at line 2 column 12'),
        ("infraProfile: p\nservices: ~\n", "services: invalid type: unit value, expected a sequence at line 2 column 11"),
        ("infraProfile: p\n---\ninfraProfile: q\n", "deserializing from YAML containing more than one document is not supported"),
        ("? [a]\n: 1\n", "invalid type: sequence, expected field identifier at line 1 column 3"),
    ],
)
def test_refused(spec_error, text, message):
    # The reader leaves out the place when it is line 1, column 1.
    assert spec_error(text) == message


def test_missing_file(yaml_schemas, tmp_path):
    for directory in (str(tmp_path), str(tmp_path) + "/", str(tmp_path / "nowhere")):
        expected = os.path.join(directory, "deployment-spec.yaml")
        with pytest.raises(ValueError) as info:
            schema_files().read_deployment_spec(directory)
        assert str(info.value) == "Error opening file: " + expected


def test_relative_directory(yaml_schemas, tmp_path, monkeypatch):
    (tmp_path / "project").mkdir()
    (tmp_path / "project" / "deployment-spec.yaml").write_text("infraProfile: rel\n")
    monkeypatch.chdir(tmp_path)
    assert schema_files().read_deployment_spec("project").infra_profile == "rel"
    with pytest.raises(ValueError, match="^Error opening file: deployment-spec.yaml$"):
        schema_files().read_deployment_spec("")


def test_unreadable_entries(yaml_schemas, tmp_path):
    # A directory in place of the file opens but cannot be read: a parse failure, not a crash.
    (tmp_path / "deployment-spec.yaml").mkdir()
    with pytest.raises(ValueError, match=r"^Unable to parse yaml in file: .*deployment-spec\.yaml Is a directory"):
        schema_files().read_deployment_spec(str(tmp_path))
    with pytest.raises(ValueError, match="^Error opening file: a\x00b/deployment-spec.yaml$"):
        schema_files().read_deployment_spec("a\x00b")


def test_large_file_is_read_whole(read_spec):
    # Far beyond the 8 KiB read buffer.
    services = "".join(f"  - {{driver: d{i}, infraService: s, name: n}}\n" for i in range(5000))
    spec = read_spec("infraProfile: p\nservices:\n" + services)
    assert len(spec.services) == 5000
    assert spec.services[-1]._0.driver == "d4999"


def test_yaml_syntax_error(spec_error):
    assert " line " in spec_error("infraProfile: [p\n")
