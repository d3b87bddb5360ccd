"""The Databricks functions: the authentication, the workspace address, databricks_from_context and
the input and output configurations."""
import pytest

from driver_contexts import SAMPLES, configure, ordered, refusal  # noqa: F401

CONFIG = "databricks_from_context"
INPUT = "databricks_input_from_context"
OUTPUT = "databricks_output_from_context"
TOKEN = {"private_access_token": "tok"}
WS = {"workspace_url": "https://w"}
FORMATS = "one of `delta`, `delta_uniform`, `iceberg`"


def config(**keys):
    out = dict(TOKEN, **WS)
    out.update(keys)
    return out


WRITTEN_ORDER = [
    "tenant_id", "principal_id", "principal_secret", "client_id", "client_secret", "private_access_token", "catalog",
    "schema", "sql_warehouse_id", "model_tables", "target_tables", "workspace_url", "disable_promotion",
    "enable_service_principal_credentials", "provisioning", "external_tables_paths", "credential_ttl_secs",
    "cluster_id", "host", "token", "table_format", "port_table_formats", "discovery_cache_ttl_secs",
    "discovery_preemptive_warm", "discovery_cluster_spark_version", "discovery_cluster_node_type_id",
    "discovery_cluster_autotermination_minutes"]


def config_written(**keys):
    out = {"private_access_token": "tok", "workspace_url": "https://w", "disable_promotion": False,
           "enable_service_principal_credentials": False, "provisioning": "Auto", "table_format": "delta"}
    out.update(keys)
    return {k: out[k] for k in WRITTEN_ORDER if k in out}


AUTH = [
    ({"databricks_access_token": "t"}, {"private_access_token": "t"}),
    ({"private_access_token": "a", "databricks_access_token": "b"}, {"private_access_token": "a"}),
    ({"client_id": "c", "client_secret": "s", "private_access_token": "ignored"}, {"client_id": "c", "client_secret": "s"}),
    ({"client_id": 12345, "client_secret": "s"}, {"client_id": "12345", "client_secret": "s"}),
    ({"client_id": -3, "principal_secret": "s"}, {"client_id": "-3", "client_secret": "s"}),
    ({"principal_id": "p", "databricks_principal_secret": "s"}, {"client_id": "p", "client_secret": "s"}),
    ({"databricks_principal_id": "p", "principal_secret": "s", "client_secret": "first"},
     {"client_id": "p", "client_secret": "first"}),
    ({"client_id": "c", "principal_id": "p", "client_secret": "s"}, {"client_id": "c", "client_secret": "s"}),
    ({"databricks_tenant_id": "t", "databricks_principal_id": "p", "databricks_principal_secret": "s"},
     {"tenant_id": "t", "principal_id": "p", "principal_secret": "s"}),
    ({"tenant_id": "t", "principal_id": 7, "principal_secret": "s", "client_id": "c", "client_secret": "x"},
     {"tenant_id": "t", "principal_id": "7", "principal_secret": "s"}),
]

AUTH_REFUSALS = [
    ({}, "missing field `private_access_token`"),
    ({"client_secret": "s"}, "missing field `private_access_token`"),
    ({"private_access_token": None}, "missing field `private_access_token`"),
    ({"private_access_token": 5, "databricks_access_token": "t"}, "missing field `private_access_token`"),
    ({"client_id": True, "client_secret": "s"}, "client_id must be a string or number"),
    ({"client_id": None, "client_secret": "s"}, "client_id must be a string or number"),
    ({"client_id": ["c"], "client_secret": "s"}, "client_id must be a string or number"),
    ({"client_id": {}, "client_secret": "s"}, "client_id must be a string or number"),
    ({"client_id": "c"}, "missing field `client_secret`"),
    ({"client_id": "c", "client_secret": 5, "principal_secret": "s"}, "missing field `client_secret`"),
    ({"tenant_id": "t", "client_id": "c", "client_secret": "s"}, "missing field `principal_id`"),
    ({"tenant_id": None, "client_id": "c", "client_secret": "s"}, "missing field `tenant_id`"),
    ({"tenant_id": 1, "databricks_tenant_id": "t", "principal_id": "p", "principal_secret": "s"},
     "missing field `tenant_id`"),
    ({"tenant_id": "t", "principal_id": False, "principal_secret": "s"}, "principal_id must be a string or number"),
    ({"tenant_id": "t", "principal_id": "p"}, "missing field `principal_secret`"),
    ({"tenant_id": "t", "principal_id": "p", "client_secret": "s"}, "missing field `principal_secret`"),
]


@pytest.mark.parametrize("function", [CONFIG, OUTPUT])
@pytest.mark.parametrize("auth, written", AUTH)
def test_authentication_shapes(configure, function, auth, written):
    result = configure(function, dict(auth, **WS))
    assert list(result.items())[:len(written)] == list(written.items())
    for key in ("databricks_tenant_id", "databricks_principal_id", "databricks_principal_secret",
                "databricks_access_token"):
        assert key not in result


@pytest.mark.parametrize("function", [CONFIG, OUTPUT])
@pytest.mark.parametrize("auth, message", AUTH_REFUSALS)
def test_authentication_refusals_come_first(refusal, function, auth, message):
    # Before anything of the rest: here a wrongly typed key and no workspace address.
    assert refusal(function, dict(auth, catalog=5)) == message


@pytest.mark.parametrize("login_url, workspace_url", [
    ("https://ADB-1.Example.com:443/login?next=/x#frag", "https://adb-1.example.com"),
    ("https://adb.example.com:8443/login", "https://adb.example.com:8443"),
    ("http://user:pw@[::1]:80/", "http://[::1]"),
    ("https://BÜCHER.example:443/x", "https://xn--bcher-kva.example"),
    ("adb.example.com", "adb.example.com"),
    ("not a url", "not a url"),
])
@pytest.mark.parametrize("function", [CONFIG, OUTPUT])
def test_workspace_address_from_login_url(configure, function, login_url, workspace_url):
    result = configure(function, dict(TOKEN, login_url=login_url))
    assert result["workspace_url"] == workspace_url
    assert "login_url" not in result


# A special scheme's host is percent-decoded before it is mapped to ASCII; what the decoding gives
# is checked as a written host would be, and a host that fails leaves the text as it was given.
@pytest.mark.parametrize("login_url, workspace_url", [
    ("https://%e2%98%83", "https://xn--n3h"),
    ("ftp://%e2%98%83", "ftp://xn--n3h"),
    ("https://\u2603/x", "https://xn--n3h"),
    ("wss://%E2%98%83.Example:443", "wss://xn--n3h.example"),
    ("https://b%C3%BCcher.example", "https://xn--bcher-kva.example"),
    ("https://fa%C3%9F.de", "https://xn--fa-hia.de"),
    ("http://%41%42c.example", "http://abc.example"),
    ("https://%31%32%37.0.0.1", "https://127.0.0.1"),
    # decoded code points a host may not hold
    ("https://a%20b", "https://a%20b"),
    ("https://a%25b", "https://a%25b"),
    ("https://a%3Cb", "https://a%3Cb"),
    ("https://%e2%98%83%2Fx", "https://%e2%98%83%2Fx"),
    # bytes that are no UTF-8 once decoded
    ("https://%ff", "https://%ff"),
    ("https://%e2%98", "https://%e2%98"),
    # not an escape: the '%' itself stays and is refused
    ("https://%zz", "https://%zz"),
    # a host of a scheme that is not special is not decoded
    ("foo://%e2%98%83/", "foo://%e2%98%83"),
])
@pytest.mark.parametrize("function", [CONFIG, OUTPUT])
def test_workspace_address_of_a_percent_encoded_host(configure, function, login_url, workspace_url):
    assert configure(function, dict(TOKEN, login_url=login_url))["workspace_url"] == workspace_url


@pytest.mark.parametrize("function", [CONFIG, OUTPUT])
def test_workspace_address_refusals(refusal, function):
    assert refusal(function, dict(TOKEN)) == "missing field `workspace_url`"
    assert refusal(function, dict(TOKEN, login_url=5)) == "missing field `workspace_url`"
    assert refusal(function, dict(TOKEN, login_url=None)) == "missing field `workspace_url`"
    assert refusal(function, dict(TOKEN, workspace_url=None, login_url="https://h")) == (
        "invalid type: null, expected a string")
    assert refusal(function, dict(TOKEN, workspace_url=5)) == "invalid type: integer `5`, expected a string"


CONFIGS = [
    (config(), config_written()),
    (SAMPLES[CONFIG], {
        "tenant_id": "t", "principal_id": "42", "principal_secret": "s", "catalog": "c", "schema": "s",
        "sql_warehouse_id": "w", "model_tables": {"a": "A", "b": "B"}, "target_tables": [{"model": "m", "table": "t"}],
        "workspace_url": "https://adb.example.com", "disable_promotion": True,
        "enable_service_principal_credentials": True, "provisioning": "Disable", "external_tables_paths": {"e": "/e"},
        "credential_ttl_secs": 3600, "cluster_id": "cl", "host": "h", "token": "tk", "table_format": "iceberg",
        "port_table_formats": {"p": "delta_uniform"}, "discovery_cache_ttl_secs": 0,
        "discovery_preemptive_warm": False, "discovery_cluster_spark_version": "15",
        "discovery_cluster_node_type_id": "n", "discovery_cluster_autotermination_minutes": 4294967295}),
    (config(catalog=None, schema=None, model_tables={}, port_table_formats={}, external_tables_paths={},
            target_tables=None, credential_ttl_secs=None, discovery_preemptive_warm=None, token=None,
            provisioning=None, view_models=["x"], http_path="/p"),
     config_written()),
    (config(target_tables=[], disable_provisioning=True), config_written(target_tables=[], provisioning="Disable")),
    (config(**{"target-tables": [["m", "t"]]}), config_written(target_tables=[{"model": "m", "table": "t"}])),
    (config(provisioning="AUTO", disable_provisioning=True), config_written()),
    (config(provisioning={"script": {"inline": "x"}}), config_written(provisioning={"Script": {"Inline": "x"}})),
    (config(credential_ttl_secs=18446744073709551615, table_format="delta_uniform"),
     config_written(credential_ttl_secs=18446744073709551615, table_format="delta_uniform")),
    (config(port_table_formats={"b": {"iceberg": None}, "a": "delta"}),
     config_written(port_table_formats={"a": "delta", "b": "iceberg"})),
]


@pytest.mark.parametrize("given, expected", CONFIGS)
def test_configurations(configure, given, expected):
    assert ordered(configure(CONFIG, given)) == ordered(expected)


CONFIG_REFUSALS = [
    (config(target_tables=[], **{"target-tables": []}), "duplicate field `target_tables`"),
    (config(target_tables={}), "invalid type: map, expected a sequence"),
    (config(target_tables=[{"model": "m"}]), "missing field `table`"),
    (config(target_tables=[{"table": "t"}]), "missing field `model`"),
    (config(target_tables=[["m"]]), "invalid length 1, expected struct DatabricksTargetTable with 2 elements"),
    (config(target_tables=[["m", "t", "x"]]), "invalid length 3, expected fewer elements in array"),
    (config(target_tables=["m"]), 'invalid type: string "m", expected struct DatabricksTargetTable'),
    (config(target_tables=[{"model": 1, "table": "t"}]), "invalid type: integer `1`, expected a string"),
    (config(catalog=3), "invalid type: integer `3`, expected a string"),
    (config(disable_promotion=1), "invalid type: integer `1`, expected a boolean"),
    (config(disable_promotion="true"), 'invalid type: string "true", expected a boolean'),
    (config(disable_promotion=None), "invalid type: null, expected a boolean"),
    (config(enable_service_principal_credentials=None), "invalid type: null, expected a boolean"),
    (config(disable_provisioning=None), "invalid type: null, expected a boolean"),
    (config(discovery_preemptive_warm=0), "invalid type: integer `0`, expected a boolean"),
    (config(model_tables=None), "invalid type: null, expected a map"),
    (config(external_tables_paths=[]), "invalid type: sequence, expected a map"),
    (config(model_tables={"m": 1}), "invalid type: integer `1`, expected a string"),
    (config(port_table_formats=None), "invalid type: null, expected a map"),
    (config(credential_ttl_secs=-1), "invalid value: integer `-1`, expected u64"),
    (config(credential_ttl_secs=1.5), "invalid type: floating point `1.5`, expected u64"),
    (config(credential_ttl_secs=3600.0), "invalid type: floating point `3600.0`, expected u64"),
    (config(credential_ttl_secs="3600"), 'invalid type: string "3600", expected u64'),
    (config(credential_ttl_secs=True), "invalid type: boolean `true`, expected u64"),
    (config(discovery_cache_ttl_secs=[]), "invalid type: sequence, expected u64"),
    (config(discovery_cluster_autotermination_minutes=4294967296),
     "invalid value: integer `4294967296`, expected u32"),
    (config(discovery_cluster_autotermination_minutes=-1), "invalid value: integer `-1`, expected u32"),
    (config(discovery_cluster_autotermination_minutes=0.5), "invalid type: floating point `0.5`, expected u32"),
    (config(table_format="DELTA"), f"unknown variant `DELTA`, expected {FORMATS}"),
    (config(table_format=None), "invalid type: null, expected string or map"),
    (config(table_format={}), "invalid value: map, expected map with a single key"),
    (config(table_format={"delta": 1}), "invalid type: integer `1`, expected unit"),
    (config(port_table_formats={"p": "parquet"}), f"unknown variant `parquet`, expected {FORMATS}"),
    (config(provisioning="Off"),
     "unknown variant `Off`, expected one of `AUTO`, `Auto`, `auto`, `DISABLE`, `Disable`, `disable`, "
     "`SCRIPT`, `Script`, `script`"),
    (config(provisioning={"Script": None}), "invalid type: null, expected struct ProvisioningScript"),
]


@pytest.mark.parametrize("given, message", CONFIG_REFUSALS)
def test_configuration_refusals(refusal, given, message):
    assert refusal(CONFIG, given) == message


def test_configuration_has_no_positional_form(refusal):
    assert refusal(CONFIG, ["tok"]) == "invalid type: sequence, expected a Databricks configuration map"
    assert refusal(OUTPUT, ["tok"]) == "invalid type: sequence, expected a Databricks output configuration"


INPUTS = [
    ({}, {}),
    ({"connection_properties": {"http_path": "/p"}}, {"http_path": "/p"}),
    ({"http_path": "/a", "connection_properties": {"http_path": "/b"}}, {"http_path": "/a"}),
    ({"http_path": "", "connection_properties": {"http_path": "/b"}}, {"http_path": ""}),
    ({"http_path": None, "connection_properties": {"http_path": "/b"}}, {"http_path": "/b"}),
    ({"http_path": 5, "connection_properties": {"http_path": "/b"}}, {"http_path": "/b"}),
    ({"http_path": None}, {}),
    ({"connection_properties": "x"}, {}),
    ({"connection_properties": {"http_path": 7, "host": "h"}}, {}),
    ({"private_access_token": "t", "login_url": "https://h", "unknown": [1]}, {}),
    ({"view_models": ["b", "a", "b"]}, {"view_models": ["a", "b"]}),
    ({"view_models": []}, {"view_models": []}),
    ({"view_models": None, "model_tables": {}, "catalog": None}, {}),
    ({"model_tables": {"b": "2", "a": "1"}, "token": "secret"}, {"model_tables": {"a": "1", "b": "2"}, "token": "secret"}),
    (SAMPLES[INPUT], {"catalog": "c", "schema": "s", "model_tables": {"m": "T"}, "external_tables_paths": {"e": "/e"},
                      "view_models": ["v"], "host": "h", "token": "tk", "http_path": "/sql",
                      "workspace_url": "https://w", "cluster_id": "cl"}),
    (["c", "s", {}, {}, None, "h", None, None, None, "cl"], {"catalog": "c", "schema": "s", "host": "h", "cluster_id": "cl"}),
]


@pytest.mark.parametrize("given, expected", INPUTS)
def test_input_configurations(configure, given, expected):
    assert ordered(configure(INPUT, given)) == ordered(expected)


@pytest.mark.parametrize("given, message", [
    ({"http_path": 5}, "invalid type: integer `5`, expected a string"),
    ({"model_tables": None}, "invalid type: null, expected a map"),
    ({"external_tables_paths": {"a": 1}}, "invalid type: integer `1`, expected a string"),
    ({"view_models": "v"}, 'invalid type: string "v", expected a sequence'),
    ({"view_models": [1]}, "invalid type: integer `1`, expected a string"),
    ({"workspace_url": False}, "invalid type: boolean `false`, expected a string"),
    ([], "invalid length 0, expected struct DatabricksRead with 10 elements"),
    (["c"], "invalid length 1, expected struct DatabricksRead with 10 elements"),
    (["c", "s"], "invalid length 5, expected struct DatabricksRead with 10 elements"),
    (["c", "s", {}, {}, []], "invalid length 5, expected struct DatabricksRead with 10 elements"),
    (["c", "s", {}, {}, [], None], "invalid length 6, expected struct DatabricksRead with 10 elements"),
    (["c", "s", {}, {}, [], None, None, None, None], "invalid length 9, expected struct DatabricksRead with 10 elements"),
    (["c", "s", {}, {}, [], None, None, None, None, None, None], "invalid length 11, expected fewer elements in array"),
])
def test_input_refusals(refusal, given, message):
    assert refusal(INPUT, given) == message


OUTPUTS = [
    (dict(TOKEN, **WS), {"private_access_token": "tok", "workspace_url": "https://w"}),
    ({"workspace_url": "w", "databricks_access_token": "t"}, {"private_access_token": "t", "workspace_url": "w"}),
    (dict(TOKEN, token="dropped", connection_properties={"http_path": "/p"}, login_url="https://h", **WS),
     {"private_access_token": "tok", "workspace_url": "https://w"}),
    (dict(TOKEN, view_models=[], model_tables={}, external_tables_paths={}, catalog=None, **WS),
     {"private_access_token": "tok", "workspace_url": "https://w", "view_models": []}),
    (SAMPLES[OUTPUT], {"client_id": "ci", "client_secret": "cs", "catalog": "c", "schema": "s",
                       "model_tables": {"m": "T"}, "external_tables_paths": {"e": "/e"}, "workspace_url": "https://w",
                       "host": "h", "http_path": "/sql", "cluster_id": "cl", "view_models": ["v"]}),
]


@pytest.mark.parametrize("given, expected", OUTPUTS)
def test_output_configurations(configure, given, expected):
    assert ordered(configure(OUTPUT, given)) == ordered(expected)


@pytest.mark.parametrize("given, message", [
    (dict(TOKEN, view_models=None, catalog=1, **WS), "invalid type: integer `1`, expected a string"),
    (dict(TOKEN, view_models={}, **WS), "invalid type: map, expected a sequence"),
    (dict(TOKEN, model_tables=None, **WS), "invalid type: null, expected a map"),
    (dict(TOKEN, http_path=5, **WS), "invalid type: integer `5`, expected a string"),
])
def test_output_refusals(refusal, given, message):
    assert refusal(OUTPUT, given) == message
