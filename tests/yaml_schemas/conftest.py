"""Fixtures shared by the schema-class tests."""
import pytest

MANIFEST_PARAMETERS = (
    "name", "domain", "version", "access_instructions", "description", "executor", "inputs", "metadata",
    "documentation", "models", "output", "policies", "relates_to", "rpc_output", "user_functions",
    "defer_provisioning", "always_reprovision_on_boot", "provision_timeout_secs",
)


@pytest.fixture
def manifest_dict(yaml_schemas):
    """The written form (to_dict) of a manifest holding the given members, the rest empty: classes
    without properties show what they hold where a manifest writes them."""

    def make(**members):
        args = dict.fromkeys(MANIFEST_PARAMETERS)
        args.update(name="n", domain="d", version="1.0.0")
        args.update(members)
        return yaml_schemas.Manifest(**args).to_dict()

    return make
