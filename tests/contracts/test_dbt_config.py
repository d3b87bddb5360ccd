"""DbtConfig: reading the dbt bootstrap configuration file, and its read-write properties."""

import os

import pytest

DEFAULTS = {
    "dbt_model_base_dir": "models/base/business_vault",
    "dbt_model_dir_prefixes": None,
    "kvt_domain_prefix": "",
    "kvt_domain": None,
    "infra_profile_name": "mirb-demo-infra-profile",
    "kvt_service_name": "kvt-snowflake",
    "kvt_service_alias": None,
    "repo_prefix": "",
    "target_schema": None,
    "compute_provider": None,
    "users_policy": None,
    "dp_dbt_mapping_strategy": None,
    "environment": None,
    "select_models": None,
    "write_result_metadata": False,
    "spot_instance_affinity": False,
    "dp_dbt_mapping_path": None,
}
REQUIRED_TEXT = ["dbt_model_base_dir", "kvt_domain_prefix", "infra_profile_name", "kvt_service_name", "repo_prefix"]
OPTIONAL_TEXT = ["kvt_domain", "kvt_service_alias", "target_schema", "compute_provider", "dp_dbt_mapping_strategy", "environment", "dp_dbt_mapping_path"]
LISTS = ["dbt_model_dir_prefixes", "users_policy", "select_models"]
FLAGS = ["write_result_metadata", "spot_instance_affinity"]


@pytest.fixture
def load(bindings, tmp_path):
    """Writes `content` (text or bytes) to a file and reads it with DbtConfig.from_file."""

    def run(content):
        path = tmp_path / "config.yaml"
        path.write_bytes(content.encode() if isinstance(content, str) else content)
        return bindings.DbtConfig.from_file(str(path))

    return run


def values(config):
    return {name: getattr(config, name) for name in DEFAULTS}


# The file -----------------------------------------------------------------------------------


@pytest.mark.parametrize("text", ["", "# only a comment\n", "---\n", "---\n# c\n...\n", "{}"])
def test_empty_documents_give_the_defaults(load, text):
    assert values(load(text)) == DEFAULTS


def test_every_field_read(load):
    text = "\n".join(
        [
            "dbt_model_base_dir: models/x",
            "dbt_model_dir_prefixes: [a, b]",
            "kvt_domain_prefix: pre",
            "kvt_domain: sales",
            "infra_profile_name: ip",
            "kvt_service_name: svc",
            "kvt_service_alias: alias",
            "repo_prefix: repo",
            "target_schema: schema",
            "compute_provider: snowflake",
            "users_policy:\n  - u1\n  - ''",
            "dp_dbt_mapping_strategy: by-domain",
            "environment: dev",
            "select_models: [m1, m1]",
            "write_result_metadata: true",
            "spot_instance_affinity: False",
            "dp_dbt_mapping_path: map.yaml",
        ]
    )
    assert values(load(text)) == {
        "dbt_model_base_dir": "models/x",
        "dbt_model_dir_prefixes": ["a", "b"],
        "kvt_domain_prefix": "pre",
        "kvt_domain": "sales",
        "infra_profile_name": "ip",
        "kvt_service_name": "svc",
        "kvt_service_alias": "alias",
        "repo_prefix": "repo",
        "target_schema": "schema",
        "compute_provider": "snowflake",
        "users_policy": ["u1", ""],
        "dp_dbt_mapping_strategy": "by-domain",
        "environment": "dev",
        "select_models": ["m1", "m1"],
        "write_result_metadata": True,
        "spot_instance_affinity": False,
        "dp_dbt_mapping_path": "map.yaml",
    }


@pytest.mark.parametrize(
    "text, name, expected",
    [
        # Texts are read as written, whatever the scalar would otherwise mean.
        ("dbt_model_base_dir: null", "dbt_model_base_dir", "null"),
        ("dbt_model_base_dir: ~", "dbt_model_base_dir", "~"),
        ("dbt_model_base_dir:", "dbt_model_base_dir", ""),
        ("repo_prefix: 42", "repo_prefix", "42"),
        ("repo_prefix: 0x1F", "repo_prefix", "0x1F"),
        ("repo_prefix: true", "repo_prefix", "true"),
        ("repo_prefix: 1.50", "repo_prefix", "1.50"),
        ("kvt_domain: 'null'", "kvt_domain", "null"),
        ("kvt_domain: null", "kvt_domain", None),
        ("kvt_domain: NULL", "kvt_domain", None),
        ("kvt_domain:", "kvt_domain", None),
        ("kvt_domain: nil", "kvt_domain", "nil"),
        ("environment: |\n  a\n  b\n", "environment", "a\nb\n"),
        # Only the six boolean words; an explicit null differs from an absent key.
        ("write_result_metadata: null", "write_result_metadata", None),
        ("write_result_metadata: ~", "write_result_metadata", None),
        ("write_result_metadata: TRUE", "write_result_metadata", True),
        ("spot_instance_affinity: False", "spot_instance_affinity", False),
        ("select_models:", "select_models", None),
        ("select_models: null", "select_models", None),
        ("select_models: []", "select_models", []),
        ("select_models: [1, true, null]", "select_models", ["1", "true", "null"]),
        ("select_models: [~, '', 'x y']", "select_models", ["~", "", "x y"]),
        # Anchors and aliases read as the node they name.
        ("anchor: &l [a, b]\nselect_models: *l", "select_models", ["a", "b"]),
        ("anchor: &t dev\nenvironment: *t", "environment", "dev"),
    ],
)
def test_scalar_rules(load, text, name, expected):
    got = values(load(text))
    assert got[name] == expected
    assert {k: v for k, v in got.items() if k != name} == {k: v for k, v in DEFAULTS.items() if k != name}


def test_unknown_keys_are_skipped_whatever_they_hold(load):
    text = "other: {a: [1, {b: [c, d]}]}\nEnvironment: prod\n1: 2\n~: x\nnested: " + "[" * 200 + "]" * 200 + "\n"
    assert values(load(text)) == DEFAULTS


@pytest.mark.parametrize(
    "text, fragments",
    [
        ("null", ["invalid type: unit value, expected struct DbtConfig"]),
        ("~", ["invalid type: unit value, expected struct DbtConfig"]),
        ("word", ['invalid type: string "word", expected struct DbtConfig']),
        ("- a\n- b", ["invalid type: sequence, expected struct DbtConfig"]),
        ("[" * 200 + "]" * 200, ["expected struct DbtConfig"]),
        ("a: 1\n---\nb: 2\n", ["deserializing from YAML containing more than one document is not supported"]),
        ("---\n---\n", ["deserializing from YAML containing more than one document is not supported"]),
        ("write_result_metadata: yes", ["write_result_metadata", 'invalid type: string "yes", expected a boolean', "line 1 column 24"]),
        ("write_result_metadata: 'true'", ['invalid type: string "true", expected a boolean']),
        ("write_result_metadata: 1", ["invalid type: integer `1`, expected a boolean"]),
        ("select_models: word", ['invalid type: string "word", expected a sequence']),
        ("select_models: [[a]]", ["select_models[0]", "invalid type: sequence, expected a string"]),
        ("select_models: {a: b}", ["invalid type: map, expected a sequence"]),
        ("environment: [a]", ["invalid type: sequence, expected a string"]),
        ("kvt_domain_prefix: {a: 1}", ["invalid type: map, expected a string"]),
        ("environment: " + "[" * 200 + "]" * 200, ["invalid type: sequence, expected a string"]),
        ("[a]: 1", ["invalid type: sequence, expected field identifier"]),
        ("environment: a\nenvironment: a", ["duplicate field `environment`"]),
        ("repo_prefix: a\nother: 1\nrepo_prefix: b", ["duplicate field `repo_prefix`"]),
        ("environment: *missing", []),
        ("a: [b\n", []),
    ],
)
def test_invalid_files(load, tmp_path, text, fragments):
    with pytest.raises(Exception) as info:
        load(text)
    assert type(info.value) is Exception
    message = str(info.value)
    assert message.startswith(f"Error parsing YAML config file '{tmp_path / 'config.yaml'}': ")
    for fragment in fragments:
        assert fragment in message


def test_unreadable_files(bindings, tmp_path, monkeypatch):
    cases = {
        "missing.yaml": "No such file or directory (os error 2)",
        str(tmp_path): "Is a directory (os error 21)",
    }
    latin1 = tmp_path / "latin1.yaml"
    latin1.write_bytes(b"environment: caf\xe9\n")
    cases[str(latin1)] = "stream did not contain valid UTF-8"
    surrogate = tmp_path / "surrogate.yaml"
    surrogate.write_bytes(b"environment: \xed\xa0\x80\n")
    cases[str(surrogate)] = "stream did not contain valid UTF-8"
    # A NUL ends the name for the system: refused rather than opening the file named by the prefix.
    (tmp_path / "real.yaml").write_text("environment: x\n")
    cases["real.yaml\0ignored"] = "file name contained an unexpected NUL byte"
    monkeypatch.chdir(tmp_path)
    for path, reason in cases.items():
        with pytest.raises(FileNotFoundError) as info:
            bindings.DbtConfig.from_file(path)
        assert str(info.value) == f"Config file: {path} does not exist: {reason}"


@pytest.mark.skipif(hasattr(os, "geteuid") and os.geteuid() == 0, reason="root reads every file")
def test_file_without_permission(bindings, tmp_path):
    path = tmp_path / "secret.yaml"
    path.write_text("environment: x\n")
    path.chmod(0)
    with pytest.raises(FileNotFoundError, match=r"does not exist: Permission denied \(os error 13\)$"):
        bindings.DbtConfig.from_file(str(path))


def test_relative_path_and_valid_utf8(bindings, tmp_path, monkeypatch):
    (tmp_path / "c.yaml").write_text("environment: ünïcødé 🚀\n", encoding="utf-8")
    monkeypatch.chdir(tmp_path)
    assert bindings.DbtConfig.from_file(path="c.yaml").environment == "ünïcødé 🚀"


def test_path_argument(bindings, tmp_path):
    import pathlib

    with pytest.raises(TypeError, match="argument 'path': 'PosixPath' object cannot be converted to 'PyString'"):
        bindings.DbtConfig.from_file(pathlib.Path(tmp_path))
    with pytest.raises(TypeError):
        bindings.DbtConfig.from_file()
    with pytest.raises(UnicodeEncodeError):
        bindings.DbtConfig.from_file("\ud800.yaml")


# The class ----------------------------------------------------------------------------------


def test_class_surface(bindings):
    cls = bindings.DbtConfig
    assert cls.__module__ == "builtins"
    assert cls.__doc__ == "DBT bootstrap config loaded from a YAML file."
    assert cls.__text_signature__ is None
    assert cls.from_file.__text_signature__ == "(path)"
    assert cls.from_file.__doc__ == "Load a DBT bootstrap config file from the given path."
    assert [name for name in vars(cls) if name in DEFAULTS] == list(DEFAULTS)
    with pytest.raises(TypeError, match="^No constructor defined for DbtConfig$"):
        cls()
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})
    names = bindings.__all__
    assert names.index("DbtConfig") + 1 == names.index("load_dbt_mapping_file")
    assert names.index("CoreModel") < names.index("DbtConfig") < names.index("yaml_schemas")


@pytest.mark.parametrize(
    "name, value, stored",
    [(n, "x", "x") for n in REQUIRED_TEXT]
    + [(n, "", "") for n in REQUIRED_TEXT]
    + [(n, "y", "y") for n in OPTIONAL_TEXT]
    + [(n, None, None) for n in OPTIONAL_TEXT]
    + [(n, ("a", "b"), ["a", "b"]) for n in LISTS]
    + [(n, [], []) for n in LISTS]
    + [(n, None, None) for n in LISTS]
    + [(n, True, True) for n in FLAGS]
    + [(n, None, None) for n in FLAGS],
)
def test_properties_round_trip(load, name, value, stored):
    config = load("")
    setattr(config, name, value)
    assert getattr(config, name) == stored
    # Nothing else changes.
    assert {k: v for k, v in values(config).items() if k != name} == {k: v for k, v in DEFAULTS.items() if k != name}


def test_str_subclass_is_kept_as_text(load):
    class Name(str):
        pass

    config = load("")
    config.repo_prefix = Name("  spaced  ")
    assert config.repo_prefix == "  spaced  " and type(config.repo_prefix) is str


def test_lists_are_copies(load):
    config = load("select_models: [a]")
    models = config.select_models
    models.append("b")
    assert config.select_models == ["a"]
    given = ["x"]
    config.select_models = given
    given.append("y")
    assert config.select_models == ["x"]
    assert config.select_models is not config.select_models


@pytest.mark.parametrize(
    "name, value, message",
    [
        ("repo_prefix", None, "argument 'repo_prefix': 'NoneType' object cannot be converted to 'PyString'"),
        ("dbt_model_base_dir", 1, "argument 'dbt_model_base_dir': 'int' object cannot be converted to 'PyString'"),
        ("kvt_domain", b"x", "argument 'kvt_domain': 'bytes' object cannot be converted to 'PyString'"),
        ("select_models", "ab", "argument 'select_models': Can't extract `str` to `Vec`"),
        ("users_policy", [1], "argument 'users_policy': 'int' object cannot be converted to 'PyString'"),
        ("dbt_model_dir_prefixes", 5, "argument 'dbt_model_dir_prefixes': 'int' object cannot be converted to 'Sequence'"),
        ("write_result_metadata", 1, None),
        ("spot_instance_affinity", "true", None),
        ("environment", "\ud800", UnicodeEncodeError),
    ],
)
def test_wrong_values_are_refused(load, name, value, message):
    config = load("select_models: [keep]\nwrite_result_metadata: true")
    before = values(config)
    error = message if isinstance(message, type) else TypeError
    with pytest.raises(error) as info:
        setattr(config, name, value)
    if error is not TypeError:
        pass  # raised by the interpreter's own conversion, unchanged
    elif message is not None:
        assert str(info.value) == message
    else:
        assert str(info.value).startswith(f"argument '{name}': ")
    assert values(config) == before


def test_properties_cannot_be_deleted(load):
    config = load("")
    for name in DEFAULTS:
        with pytest.raises(AttributeError, match="^can't delete attribute$"):
            delattr(config, name)
    with pytest.raises(AttributeError):
        config.unknown = 1


def test_objects_share_nothing(load):
    a = load("select_models: [a]")
    b = load("select_models: [a]")
    a.select_models = ["changed"]
    assert b.select_models == ["a"]
    assert a != b
