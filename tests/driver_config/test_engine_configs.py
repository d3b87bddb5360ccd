"""Query engines and vector stores: Dremio, BigQuery, Pinecone and Azure vector search."""
import pytest

from driver_contexts import SAMPLES, configure, model, model_written, ordered, refusal  # noqa: F401

DREMIO = "dremio_from_context"
BQ = "bigquery_from_context"
PINECONE = "pinecone_output_from_context"
AZURE = "azure_vector_search_storage_from_context"

DR = {"host": "h", "user": "u", "secret_password": "pw", "model_tables": {}}
DR_OUT = {"host": "h", "http_port": None, "grpc_port": None, "user": "u", "secret_password": "pw", "insecure": False,
          "project_id": None, "disable_certificate_validation": False, "model_tables": {}}
SQL_MODEL = {"context": ["space", "folder"], "entity": "e", "model": model("m", "c")}
SQL_MODEL_OUT = {"context": ["space", "folder"], "entity": "e", "model": model_written("m", "c")}
BEARER = {"type": "bearer", "token": "tok"}
BQ_BASE = {"project_id": "p", "dataset_id": "d", "credential": BEARER}
PC = {"index": "i", "namespace": "n", "region_name": "r", "_pinecone_secret_api_key": "k"}
AZ = {"index": "i", "client_id": "c", "_client_secret": "s"}


def w(base, **changes):
    out = dict(base)
    out.update(changes)
    return out


CASES = [
    (DREMIO, DR, DR_OUT),
    (DREMIO, SAMPLES[DREMIO], w(DR_OUT, http_port=9047, grpc_port=32010, insecure=True, project_id="p",
                                disable_certificate_validation=True,
                                model_tables={"t": {"context": ["space", "folder"], "entity": "e",
                                                    "model": model_written("m")}})),
    (DREMIO, w(DR, http_port=65535, grpc_port=None, project_id=None, model_tables={"b": SQL_MODEL, "a": dict(SQL_MODEL, context=[], x=1)}),
     w(DR_OUT, http_port=65535, model_tables={"a": dict(SQL_MODEL_OUT, context=[]), "b": SQL_MODEL_OUT})),
    (DREMIO, w(DR, model_tables={"": [["ctx"], "e", model("m", "c")]}),
     w(DR_OUT, model_tables={"": {"context": ["ctx"], "entity": "e", "model": model_written("m", "c")}})),
    (DREMIO, ["h", None, None, "u", "pw", False, None, False, {}], DR_OUT),
    (BQ, BQ_BASE, w(BQ_BASE, model_tables={})),
    (BQ, w(BQ_BASE, credential={"token": "t", "type": "bearer", "key_b64": "dropped"}, model_tables={"b": "2", "a": "1"}),
     {"project_id": "p", "dataset_id": "d", "credential": {"type": "bearer", "token": "t"},
      "model_tables": {"a": "1", "b": "2"}}),
    (BQ, SAMPLES[BQ], {"project_id": "p", "dataset_id": "d",
                       "credential": {"type": "service_account_key", "key_b64": "a2V5"}, "model_tables": {"m": "t"}}),
    (BQ, w(BQ_BASE, credential={"type": "service_account_key", "key_b64": "not base64 !"}),
     w(BQ_BASE, credential={"type": "service_account_key", "key_b64": "not base64 !"}, model_tables={})),
    (BQ, w(BQ_BASE, credential=["bearer", "t"], extra=1), w(BQ_BASE, credential={"type": "bearer", "token": "t"},
                                                             model_tables={})),
    (BQ, ["p", "d", BEARER], w(BQ_BASE, model_tables={})),
    (PINECONE, w(PC, extra="x"), PC),
    (PINECONE, w(PC, _pinecone_secret_api_key=""), w(PC, _pinecone_secret_api_key="")),
    (PINECONE, ["i", "n", "r", "k"], PC),
    (AZURE, AZ, w(AZ, _client_secret="********")),
    (AZURE, w(AZ, _client_secret=""), w(AZ, _client_secret="********")),
    (AZURE, w(AZ, _client_secret="a much longer secret than eight"), w(AZ, _client_secret="********")),
    (AZURE, ["i", "c", "s"], w(AZ, _client_secret="********")),
]


@pytest.mark.parametrize("function, given, expected", CASES)
def test_configurations(configure, function, given, expected):
    assert ordered(configure(function, given)) == ordered(expected)


REFUSALS = [
    (DREMIO, w(DR, httpPort=1, http_port=1), "duplicate field `http_port`"),
    (DREMIO, w(DR, grpcPort=1, grpc_port=2), "duplicate field `grpc_port`"),
    (DREMIO, w(DR, password="pw"), "duplicate field `secret_password`"),
    (DREMIO, w(DR, projectId=None, project_id="p"), "duplicate field `project_id`"),
    (DREMIO, w(DR, disableCertificateValidation=True, disable_certificate_validation=True),
     "duplicate field `disable_certificate_validation`"),
    (DREMIO, w(DR, models={}), "duplicate field `model_tables`"),
    (DREMIO, {"secret_password": "pw"}, "missing field `host`"),
    (DREMIO, {k: v for k, v in DR.items() if k != "model_tables"}, "missing field `model_tables`"),
    (DREMIO, w(DR, http_port=65536), "invalid value: integer `65536`, expected u16"),
    (DREMIO, w(DR, grpc_port=-1), "invalid value: integer `-1`, expected u16"),
    (DREMIO, w(DR, http_port=9047.5), "invalid type: floating point `9047.5`, expected u16"),
    (DREMIO, w(DR, http_port=9047.0), "invalid type: floating point `9047.0`, expected u16"),
    (DREMIO, w(DR, http_port="9047"), 'invalid type: string "9047", expected u16'),
    (DREMIO, w(DR, insecure=None), "invalid type: null, expected a boolean"),
    (DREMIO, w(DR, project_id=5), "invalid type: integer `5`, expected a string"),
    (DREMIO, {"host": "h", "user": "u", "secret_password": "pw", "models": []}, "invalid type: sequence, expected a map"),
    (DREMIO, w(DR, model_tables=None), "invalid type: null, expected a map"),
    (DREMIO, w(DR, model_tables={"m": model("m")}), "missing field `context`"),
    (DREMIO, w(DR, model_tables={"m": {"context": [], "entity": "e"}}), "missing field `model`"),
    (DREMIO, w(DR, model_tables={"m": {"context": [], "model": model("m")}}), "missing field `entity`"),
    (DREMIO, w(DR, model_tables={"m": dict(SQL_MODEL, context="space")}), 'invalid type: string "space", expected a sequence'),
    (DREMIO, w(DR, model_tables={"m": dict(SQL_MODEL, context=[1])}), "invalid type: integer `1`, expected a string"),
    (DREMIO, w(DR, model_tables={"m": dict(SQL_MODEL, model={"fields": []})}), "missing field `name`"),
    (DREMIO, w(DR, model_tables={"m": 1}), "invalid type: integer `1`, expected struct SqlModel"),
    (DREMIO, w(DR, model_tables={"m": [[], "e"]}), "invalid length 2, expected struct SqlModel with 3 elements"),
    (DREMIO, w(DR, model_tables={"m": [[], "e", model("m"), 1]}), "invalid length 4, expected fewer elements in array"),
    (DREMIO, ["h", None, None, "u", "pw"], "invalid length 6, expected struct DremioBase with 9 elements"),
    (DREMIO, ["h", None, None, "u", "pw", False, None], "invalid length 8, expected struct DremioBase with 9 elements"),
    (DREMIO, ["h", None, None], "invalid length 3, expected struct DremioBase with 9 elements"),
    (DREMIO, ["h", None, None, "u", "pw", False, None, False, {}, 1], "invalid length 10, expected fewer elements in array"),
    (BQ, {"project_id": "p"}, "missing field `dataset_id`"),
    (BQ, {"projectId": "p", "dataset_id": "d", "credential": BEARER}, "missing field `project_id`"),
    (BQ, {"project_id": "p", "dataset_id": "d"}, "missing field `credential`"),
    (BQ, {"credential": {"token": "t"}}, "missing field `type`"),
    (BQ, w(BQ_BASE, credential={"type": "Bearer", "token": "t"}), "unknown variant `Bearer`, expected `bearer` or `service_account_key`"),
    (BQ, w(BQ_BASE, credential={"type": 1}), "invalid type: integer `1`, expected variant identifier"),
    (BQ, w(BQ_BASE, credential={"type": "service_account_key", "token": "t"}), "missing field `key_b64`"),
    (BQ, w(BQ_BASE, credential={"type": "bearer"}), "missing field `token`"),
    (BQ, w(BQ_BASE, credential={"type": "bearer", "token": 5}), "invalid type: integer, expected a string"),
    # The members beside the tag are read after buffering: still "null", as the JSON reader says it.
    (BQ, w(BQ_BASE, credential={"type": "bearer", "token": None}), "invalid type: null, expected a string"),
    (BQ, w(BQ_BASE, credential=["bearer", None]), "invalid type: null, expected a string"),
    (BQ, w(BQ_BASE, credential=None), "invalid type: null, expected internally tagged enum BigQueryCredential"),
    (BQ, w(BQ_BASE, credential="bearer"), "invalid type: string, expected internally tagged enum BigQueryCredential"),
    (BQ, w(BQ_BASE, credential=[]), "missing field `type`"),
    (BQ, w(BQ_BASE, credential=["bearer"]), "invalid length 0, expected struct variant BigQueryCredential::Bearer with 1 element"),
    (BQ, w(BQ_BASE, credential=["service_account_key"]),
     "invalid length 0, expected struct variant BigQueryCredential::ServiceAccountKey with 1 element"),
    (BQ, w(BQ_BASE, credential=["bearer", "t", "u"]), "invalid length 2, expected 1 element in sequence"),
    (BQ, w(BQ_BASE, model_tables=None), "invalid type: null, expected a map"),
    (BQ, w(BQ_BASE, model_tables={"m": 5}), "invalid type: integer `5`, expected a string"),
    (BQ, w(BQ_BASE, dataset_id=None), "invalid type: null, expected a string"),
    (BQ, ["p", "d"], "invalid length 2, expected struct GcpBigQueryBase with 4 elements"),
    (BQ, ["p", "d", BEARER, {}, 1], "invalid length 5, expected fewer elements in array"),
    (PINECONE, {"index": "i", "_pinecone_secret_api_key": "k"}, "missing field `namespace`"),
    (PINECONE, w(PC, region_name=None), "invalid type: null, expected a string"),
    (PINECONE, ["i", "n", "r"], "invalid length 3, expected struct PineconeBase with 4 elements"),
    (PINECONE, ["i", "n", "r", "k", "x"], "invalid length 5, expected fewer elements in array"),
    (AZURE, {"index": "i", "client_id": "c"}, "missing field `_client_secret`"),
    (AZURE, w(AZ, client_id=7), "invalid type: integer `7`, expected a string"),
    (AZURE, w(AZ, _client_secret=None), "invalid type: null, expected a string"),
    (AZURE, ["i", "c"], "invalid length 2, expected struct AzureVectorSearchBase with 3 elements"),
]


@pytest.mark.parametrize("function, given, message", REFUSALS)
def test_refusals(refusal, function, given, message):
    assert refusal(function, given) == message
