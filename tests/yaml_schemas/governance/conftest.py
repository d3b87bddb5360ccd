import pytest


@pytest.fixture(scope="session")
def ys(yaml_schemas):
    return yaml_schemas
