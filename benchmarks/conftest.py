import pytest


@pytest.fixture(scope="session")
def bindings():
    import kvt.core._bindings as module

    return module
