import pytest


@pytest.fixture(scope="session")
def ys(yaml_schemas):
    return yaml_schemas


@pytest.fixture
def string_type(ys):
    return ys.DataType.from_str("string")

