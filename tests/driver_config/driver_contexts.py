"""Driving the *_from_context functions: a context around any data, the result or the message."""
import json

import pytest

READING = "Error deserializing context: "


def _python_cannot_hold(value):
    if isinstance(value, float) or (isinstance(value, int) and not -2**63 <= value < 2**63):
        return True
    if isinstance(value, dict):
        return any(_python_cannot_hold(v) for v in value.values())
    if isinstance(value, (list, tuple)):
        return any(_python_cannot_hold(v) for v in value)
    return False


def make_context(bindings, data):
    """A ContextData holding `data`: built from Python for a dict (as user code does), read from
    context JSON for anything a Python-built context cannot hold (other kinds, floats, integers
    beyond the signed 64-bit range)."""
    if isinstance(data, dict) and not _python_cannot_hold(data):
        return bindings.ContextData("driver", data, [])
    doc = {"data_product": "d", "inputs": [
        {"name": "i", "context": {"type_hint": "driver", "data": data, "models": []},
         "upstream": {"type": "sourceAligned", "service": "svc"}}], "output_ports": []}
    return bindings.ExecutionContext.from_json(json.dumps(doc)).inputs[0].context


@pytest.fixture
def configure(bindings):
    def run(function, data):
        return getattr(bindings, function)(make_context(bindings, data))

    return run


@pytest.fixture
def refusal(bindings):
    """The reading message (after its prefix) of the BaseException that a function raises."""

    def run(function, data):
        with pytest.raises(BaseException) as info:
            getattr(bindings, function)(make_context(bindings, data))
        assert type(info.value) is BaseException
        (message,) = info.value.args
        assert message.startswith(READING), message
        return message[len(READING):]

    return run


def ordered(d):
    """A dict's items in order, nested dicts included, so that comparisons see key order."""
    if isinstance(d, dict):
        return [(k, ordered(v)) for k, v in d.items()]
    if isinstance(d, list):
        return [ordered(v) for v in d]
    return d


def model(name, *columns, **extra):
    out = {"name": name, "fields": [{"name": c, "data_type": "int32"} for c in columns]}
    out.update(extra)
    return out


def model_written(name, *columns, description=None, sampling=None):
    return {"name": name, "description": description,
            "fields": [{"name": c, "data_type": "int32", "description": None, "metadata": None,
                        "constraints": None} for c in columns],
            "sampling": sampling}


# One full configuration per function: every key given, in an order other than the written one.
SAMPLES = {
    "api_from_context": {"z": "1", "a": "2"},
    "kafka_read_from_context": {
        "cloud_provider": "azure", "models": {"b": model("b", "x"), "a": model("a")}, "topic": "t",
        "bootstrap_servers": "k1:9092,k2:9092", "group_id": "g", "starting_offsets": "earliest",
        "security_protocol": "SASL_SSL", "sasl_mechanism": "PLAIN", "sasl_username": "u", "_sasl_password": "p",
        "kafka_options": {"retries": "3", "acks": "all"}},
    "kafka_write_from_context": {
        "models": {"m": model("m")}, "model_topics": {"m": "topic-m", "a": "topic-a"}, "bootstrap_servers": "k",
        "security_protocol": "SSL", "sasl_mechanism": "M", "sasl_username": "u", "_sasl_password": "p",
        "kafka_options": {"x": "y"}, "cloud_provider": {"aws": None}},
    "snowflake_from_context": {
        "schema": "S", "url": "https://a.snowflakecomputing.com", "account": "acc", "user": "me",
        "auth": {"pat": "tok", "kind": "pat"}, "pat": "tok", "warehouse": "W", "database": "D", "role": "R",
        "model_tables": {"z": "Z", "a": "A"}, "private_models": ["b", "a", "b"], "enable_temporal_credentials": True,
        "disable_provisioning": True, "provisioning": {"script": {"path": "/p.sql"}},
        "udfs": [{"name": "f", "returns": "INT", "runtime_version": "3.11", "handler": "m.f",
                  "source": {"inline": "def f(): return 1"}, "args": [{"name": "a", "sql_type": "INT"}],
                  "packages": ["numpy"], "secrets": {"b": "s2", "a": "s1"}, "is_secure": True, "comment": "c"}],
        "disable_promotion": True, "skip_governance_flow": True, "enable_service_principal_credentials": True},
    "databricks_from_context": {
        "databricks_tenant_id": "t", "databricks_principal_id": 42, "databricks_principal_secret": "s",
        "login_url": "https://ADB.example.com:443/login", "catalog": "c", "schema": "s", "sql_warehouse_id": "w",
        "model_tables": {"b": "B", "a": "A"}, "target-tables": [{"model": "m", "table": "t", "x": 1}],
        "disable_promotion": True, "enable_service_principal_credentials": True, "disable_provisioning": True,
        "external_tables_paths": {"e": "/e"}, "credential_ttl_secs": 3600, "cluster_id": "cl", "host": "h",
        "token": "tk", "table_format": {"iceberg": None}, "port_table_formats": {"p": "delta_uniform"},
        "discovery_cache_ttl_secs": 0, "discovery_preemptive_warm": False, "discovery_cluster_spark_version": "15",
        "discovery_cluster_node_type_id": "n", "discovery_cluster_autotermination_minutes": 4294967295},
    "databricks_input_from_context": {
        "cluster_id": "cl", "workspace_url": "https://w", "http_path": "/sql", "token": "tk", "host": "h",
        "view_models": ["v", "v"], "external_tables_paths": {"e": "/e"}, "model_tables": {"m": "T"},
        "schema": "s", "catalog": "c", "connection_properties": {"http_path": "/other"}},
    "databricks_output_from_context": {
        "view_models": ["v"], "cluster_id": "cl", "http_path": "/sql", "host": "h", "workspace_url": "https://w",
        "external_tables_paths": {"e": "/e"}, "model_tables": {"m": "T"}, "schema": "s", "catalog": "c",
        "client_secret": "cs", "client_id": "ci"},
    "s3input_from_context": {
        "models": {"m": model("m", "c")}, "model_urls": {"m": "s3://b/m"}, "model_output_paths": {"m": "/m"},
        "bucket": "b"},
    "s3output_from_context": {
        "encryption": {"aws_kms_key_id": "k"}, "models": {}, "model_output_paths": {}, "file_extension": "parquet",
        "_aws_secret_access_key": "sk", "aws_access_key_id": "ak", "region_name": "eu-west-1", "bucket": "b"},
    "pgvector_from_context": {
        "models": {"m": model("m")}, "model_tables": {"m": "t"}, "schema": "public", "database": "db",
        "secret_password": "pw", "user": "u", "port": "5432", "host": "h"},
    "redshift_from_context": {
        "models": {}, "model_tables": {}, "database": "db", "secret_password": "pw", "user": "u", "port": "5439",
        "host": "h"},
    "dremio_from_context": {
        "models": {"t": {"model": model("m"), "entity": "e", "context": ["space", "folder"]}},
        "disableCertificateValidation": True, "projectId": "p", "insecure": True, "password": "pw", "user": "u",
        "grpcPort": 32010, "httpPort": 9047, "host": "h"},
    "bigquery_from_context": {
        "model_tables": {"m": "t"}, "credential": {"key_b64": "a2V5", "type": "service_account_key"},
        "dataset_id": "d", "project_id": "p"},
    "pinecone_output_from_context": {
        "_pinecone_secret_api_key": "k", "region_name": "r", "namespace": "n", "index": "i"},
    "azure_vector_search_storage_from_context": {"_client_secret": "secret", "client_id": "c", "index": "i"},
    "azure_data_lake_storage_from_context": {
        "request_on_behalf_of": "someone", "skip_governance_flow": True, "enable_temporal_credentials": True,
        "model_paths": {"m": {"format": "parquet", "is_file": False, "path": "/m"}}, "container": "c",
        "account_name": "a", "_client_secret": "s", "client_id": "ci", "tenant_id": "t"},
}
