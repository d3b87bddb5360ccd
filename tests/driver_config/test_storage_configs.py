"""Object and lake storage, SQL stores: S3 input and output, pgvector and Redshift, Azure Data Lake
Storage."""
import pytest

from driver_contexts import SAMPLES, configure, model, model_written, ordered, refusal  # noqa: F401

S3_IN = "s3input_from_context"
S3_OUT = "s3output_from_context"
PG = "pgvector_from_context"
RS = "redshift_from_context"
ADLS = "azure_data_lake_storage_from_context"
NO_SSE = "data did not match any variant of untagged enum ServerSideEncryption"

IN = {"bucket": "b", "model_output_paths": {}, "model_urls": {}, "models": {}}
OUT = {"bucket": "b", "region_name": "r", "aws_access_key_id": "ak", "_aws_secret_access_key": "sk",
       "file_extension": "", "model_output_paths": {}, "models": {}}
SQL = {"host": "h", "port": "5432", "user": "u", "secret_password": "pw", "database": "db", "model_tables": {},
       "models": {}}
SQL_OUT = {"host": "h", "port": "5432", "user": "u", "secret_password": "pw", "database": "db", "schema": None,
           "model_tables": {}, "models": {}}
LAKE = {"tenant_id": "t", "client_id": "c", "_client_secret": "s", "account_name": "a", "container": "k",
        "model_paths": {}}


def w(base, **changes):
    out = dict(base)
    out.update(changes)
    return out


CASES = [
    (S3_IN, IN, IN),
    (S3_IN, SAMPLES[S3_IN], {"bucket": "b", "model_output_paths": {"m": "/m"}, "model_urls": {"m": "s3://b/m"},
                             "models": {"m": model_written("m", "c")}}),
    (S3_IN, w(IN, model_output_paths={"b": "2", "a": "1"}, region_name="r", encryption={"aws_kms_key_id": "k"}),
     w(IN, model_output_paths={"a": "1", "b": "2"})),
    (S3_OUT, OUT, OUT),
    (S3_OUT, w(OUT, encryption=None, model_urls={"m": "u"}), OUT),
    (S3_OUT, w(OUT, encryption={"other": 1, "aws_kms_key_id": "k"}), w(OUT, encryption={"aws_kms_key_id": "k"})),
    (S3_OUT, list(OUT.values()), OUT),
    (S3_OUT, list(OUT.values()) + [{"aws_kms_key_id": "k"}], w(OUT, encryption={"aws_kms_key_id": "k"})),
    (PG, SQL, SQL_OUT),
    (PG, w(SQL, schema=None, port="not a number", password="dropped"), w(SQL_OUT, port="not a number")),
    (RS, w(SQL, schema="public", model_tables={"b": "2", "a": "1"}, models={"m": model("m")}),
     {"host": "h", "port": "5432", "user": "u", "secret_password": "pw", "database": "db", "schema": "public",
      "model_tables": {"a": "1", "b": "2"}, "models": {"m": model_written("m")}}),
    (PG, ["h", "5432", "u", "pw", "db", None, {}, {}], SQL_OUT),
    (ADLS, LAKE, w(LAKE, enable_temporal_credentials=False, skip_governance_flow=False, request_on_behalf_of=None)),
    (ADLS, w(LAKE, request_on_behalf_of=None, extra=1,
             model_paths={"b": {"format": "CSV", "path": "/b", "is_file": True, "x": 1}, "": ["/a", False, ""]}),
     w(LAKE, model_paths={"": {"path": "/a", "is_file": False, "format": ""},
                          "b": {"path": "/b", "is_file": True, "format": "CSV"}},
       enable_temporal_credentials=False, skip_governance_flow=False, request_on_behalf_of=None)),
    (ADLS, list(LAKE.values()), w(LAKE, enable_temporal_credentials=False, skip_governance_flow=False,
                                  request_on_behalf_of=None)),
    (ADLS, SAMPLES[ADLS], {"tenant_id": "t", "client_id": "ci", "_client_secret": "s", "account_name": "a",
                           "container": "c", "model_paths": {"m": {"path": "/m", "is_file": False, "format": "parquet"}},
                           "enable_temporal_credentials": True, "skip_governance_flow": True,
                           "request_on_behalf_of": "someone"}),
]


@pytest.mark.parametrize("function, given, expected", CASES)
def test_configurations(configure, function, given, expected):
    result = configure(function, given)
    if function == ADLS:  # the entries' order is not fixed
        assert ordered(dict(result, model_paths=dict(sorted(result["model_paths"].items())))) == ordered(expected)
    else:
        assert ordered(result) == ordered(expected)


def test_pgvector_and_redshift_differ_only_in_their_names(configure, refusal):
    given = w(SQL, schema="s", model_tables={"m": "t"})
    assert configure(PG, given) == configure(RS, given)
    for bad, message in [(w(SQL, port=5432), "invalid type: integer `5432`, expected a string"),
                         ({"database": "d"}, "missing field `host`"),
                         (5, "invalid type: integer `5`, expected struct {}")]:
        assert refusal(PG, bad) == message.format("PgVectorBase")
        assert refusal(RS, bad) == message.format("RedshiftBase")


REFUSALS = [
    (S3_IN, {"models": {}}, "missing field `bucket`"),
    (S3_IN, {"models": 5}, "invalid type: integer `5`, expected a map"),
    (S3_IN, {"bucket": "b"}, "missing field `model_output_paths`"),
    (S3_IN, w(IN, model_urls={"m": 1}), "invalid type: integer `1`, expected a string"),
    (S3_IN, w(IN, model_urls=None), "invalid type: null, expected a map"),
    (S3_IN, w(IN, models=[]), "invalid type: sequence, expected a map"),
    (S3_IN, w(IN, bucket=None), "invalid type: null, expected a string"),
    (S3_IN, ["b", {}, {}], "invalid length 3, expected struct S3InputBase with 4 elements"),
    (S3_IN, ["b", {}, {}, {}, None], "invalid length 5, expected fewer elements in array"),
    (S3_OUT, {k: v for k, v in OUT.items() if k != "_aws_secret_access_key"}, "missing field `_aws_secret_access_key`"),
    (S3_OUT, {k: v for k, v in OUT.items() if k != "file_extension"}, "missing field `file_extension`"),
    (S3_OUT, w(OUT, region_name=3), "invalid type: integer `3`, expected a string"),
    (S3_OUT, w(OUT, encryption={}), NO_SSE),
    (S3_OUT, w(OUT, encryption="k"), NO_SSE),
    (S3_OUT, w(OUT, encryption=["k"]), NO_SSE),
    (S3_OUT, w(OUT, encryption={"aws_kms_key_id": 5}), NO_SSE),
    (S3_OUT, w(OUT, encryption={"aws_kms_key_id": None}), NO_SSE),
    (S3_OUT, w(OUT, encryption=True), NO_SSE),
    (S3_OUT, list(OUT.values())[:6], "invalid length 6, expected struct S3OutputBase with 8 elements"),
    (S3_OUT, list(OUT.values()) + [None, None], "invalid length 9, expected fewer elements in array"),
    (PG, {k: v for k, v in SQL.items() if k != "secret_password"}, "missing field `secret_password`"),
    (PG, w({k: v for k, v in SQL.items() if k != "secret_password"}, password="pw"), "missing field `secret_password`"),
    (PG, {k: v for k, v in SQL.items() if k not in ("models",)}, "missing field `models`"),
    (PG, w(SQL, schema=1), "invalid type: integer `1`, expected a string"),
    (PG, w(SQL, host=None), "invalid type: null, expected a string"),
    (PG, w(SQL, model_tables=None), "invalid type: null, expected a map"),
    (PG, w(SQL, models={"m": {"name": 1, "fields": []}}), "invalid type: integer `1`, expected a string"),
    (PG, ["h", "5432", "u", "pw", "db", None, {}], "invalid length 7, expected struct PgVectorBase with 8 elements"),
    (RS, ["h", "5432", "u", "pw", "db"], "invalid length 5, expected struct RedshiftBase with 8 elements"),
    (PG, ["h", "5432", "u", "pw", "db", None, {}, {}, 1], "invalid length 9, expected fewer elements in array"),
    (ADLS, {k: v for k, v in LAKE.items() if k not in ("tenant_id", "container")}, "missing field `tenant_id`"),
    (ADLS, {k: v for k, v in LAKE.items() if k != "model_paths"}, "missing field `model_paths`"),
    (ADLS, w(LAKE, enable_temporal_credentials=None), "invalid type: null, expected a boolean"),
    (ADLS, w(LAKE, skip_governance_flow="true"), 'invalid type: string "true", expected a boolean'),
    (ADLS, w(LAKE, _client_secret=None), "invalid type: null, expected a string"),
    (ADLS, w(LAKE, request_on_behalf_of=1), "invalid type: integer `1`, expected a string"),
    (ADLS, w(LAKE, model_paths=[]), "invalid type: sequence, expected a map"),
    (ADLS, w(LAKE, model_paths={"m": "/m"}), 'invalid type: string "/m", expected struct Model'),
    (ADLS, w(LAKE, model_paths={"m": {"path": "/m", "format": "csv"}}), "missing field `is_file`"),
    (ADLS, w(LAKE, model_paths={"m": {"format": "csv"}}), "missing field `path`"),
    (ADLS, w(LAKE, model_paths={"m": {"path": "/m", "is_file": True}}), "missing field `format`"),
    (ADLS, w(LAKE, model_paths={"m": {"path": "/m", "is_file": "yes", "format": "csv"}}),
     'invalid type: string "yes", expected a boolean'),
    (ADLS, w(LAKE, model_paths={"m": ["/m", True]}), "invalid length 2, expected struct Model with 3 elements"),
    (ADLS, w(LAKE, model_paths={"m": ["/m", True, "csv", 1]}), "invalid length 4, expected fewer elements in array"),
    (ADLS, ["t", "c", "s", "a", "k"], "invalid length 5, expected struct AbsConfigBase with 9 elements"),
    (ADLS, ["t", "c", "s", "a", "k", {}, False, False, None, 1], "invalid length 10, expected fewer elements in array"),
]


@pytest.mark.parametrize("function, given, message", REFUSALS)
def test_refusals(refusal, function, given, message):
    assert refusal(function, given) == message
