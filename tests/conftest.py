import pytest


@pytest.fixture(scope="session")
def bindings():
    import kvt.core._bindings as module

    return module


@pytest.fixture(scope="session")
def yaml_schemas(bindings):
    import kvt.core.yaml_schemas as module

    return module
