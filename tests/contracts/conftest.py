import pytest


@pytest.fixture(scope="session")
def fv(bindings):
    return bindings.FieldVerifier


@pytest.fixture(scope="session")
def soda_scan(tmp_path_factory):
    """A factory of soda-core scans, with its usage telemetry switched off before soda is imported
    (soda reads its own config file; the tests never leave the machine)."""
    config = tmp_path_factory.mktemp("soda") / "config.yml"
    config.write_text("send_anonymous_usage_stats: false\nuser_cookie_id: kvt-core-tests\n")
    from soda.common.config_helper import ConfigHelper

    ConfigHelper.get_instance(str(config))
    from soda.scan import Scan
    from soda.telemetry.soda_telemetry import SodaTelemetry

    assert not SodaTelemetry.get_instance()._SodaTelemetry__send
    return Scan
