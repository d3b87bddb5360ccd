"""Fixtures shared by the deployment-spec tests (imported by name: a second conftest
module would shadow the top one)."""

import io

import pytest
from ruamel.yaml import YAML
from bench_hooks import schema_files


@pytest.fixture
def read_spec(yaml_schemas, tmp_path):
    """Writes `text` as deployment-spec.yaml in a fresh project directory and reads it as the launch does."""

    def read(text):
        (tmp_path / "deployment-spec.yaml").write_text(text, encoding="utf-8")
        return schema_files().read_deployment_spec(str(tmp_path))

    read.path = str(tmp_path / "deployment-spec.yaml")
    return read


@pytest.fixture
def spec_error(read_spec):
    """The reader's own message for `text` (the part after the path)."""

    def error(text):
        with pytest.raises(ValueError) as info:
            read_spec(text)
        prefix = "Unable to parse yaml in file: " + read_spec.path + " "
        message = str(info.value)
        assert message.startswith(prefix), message
        return message[len(prefix) :]

    return error


def ruamel_load(text):
    return YAML(typ="safe", pure=True).load(io.StringIO(text))


@pytest.fixture
def round_trip(read_spec):
    """Checks both writers of `spec` against each other and against a second reading of to_yaml."""

    def check(spec):
        as_dict = spec.to_dict()
        text = spec.to_yaml()
        assert text.endswith("\n") and not text.startswith("---")
        assert ruamel_load(text) == as_dict
        assert read_spec(text).to_dict() == as_dict
        return as_dict

    return check
