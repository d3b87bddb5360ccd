import json

import pytest


@pytest.fixture(scope="session")
def semantics(bindings):
    import kvt.core.semantics as module

    return module


@pytest.fixture(scope="session")
def flat_json(semantics):
    """nested_to_flat_json on a registry given as a Python structure (or as text)."""

    def run(registry):
        text = registry if isinstance(registry, str) else json.dumps(registry)
        return semantics.nested_to_flat_json(text)

    return run
