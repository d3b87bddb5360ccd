import pytest


@pytest.fixture(scope="session")
def ys(yaml_schemas):
    return yaml_schemas


@pytest.fixture
def string_type(ys):
    return ys.DataType.from_str("string")


@pytest.fixture(autouse=True)
def _needs_yaml_reader(request, yaml_schemas):
    # The YAML reading and writing tests wait for the YAML reader and writer to be built in.
    if request.node.get_closest_marker("yaml_text") and not hasattr(yaml_schemas, "_read_models_yaml"):
        pytest.skip("YAML reader not built in yet")
