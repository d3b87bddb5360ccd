"""What the sixteen *_from_context functions share: the Python surface, the two error classes, the
data kinds, and api_from_context."""
import pytest

from driver_contexts import READING, SAMPLES, configure, ordered, refusal  # noqa: F401

FUNCTIONS = [
    "azure_data_lake_storage_from_context", "azure_vector_search_storage_from_context", "bigquery_from_context",
    "dremio_from_context", "api_from_context", "databricks_from_context", "databricks_output_from_context",
    "databricks_input_from_context", "kafka_read_from_context", "kafka_write_from_context",
    "pinecone_output_from_context", "redshift_from_context", "pgvector_from_context", "s3input_from_context",
    "s3output_from_context", "snowflake_from_context",
]

# What each function names in the message for a data value of the wrong kind, and whether it takes
# the positional (array) form.
EXPECTING = {
    "azure_data_lake_storage_from_context": ("struct AbsConfigBase", True),
    "azure_vector_search_storage_from_context": ("struct AzureVectorSearchBase", True),
    "bigquery_from_context": ("struct GcpBigQueryBase", True),
    "dremio_from_context": ("struct DremioBase", True),
    "api_from_context": ("struct APIBase", False),
    "databricks_from_context": ("a Databricks configuration map", False),
    "databricks_output_from_context": ("a Databricks output configuration", False),
    "databricks_input_from_context": ("struct DatabricksRead", True),
    "kafka_read_from_context": ("struct KafkaReadBase", True),
    "kafka_write_from_context": ("struct KafkaWriteBase", True),
    "pinecone_output_from_context": ("struct PineconeBase", True),
    "redshift_from_context": ("struct RedshiftBase", True),
    "pgvector_from_context": ("struct PgVectorBase", True),
    "s3input_from_context": ("struct S3InputBase", True),
    "s3output_from_context": ("struct S3OutputBase", True),
    "snowflake_from_context": ("struct Raw", True),
}


def test_registered_in_order_with_their_signatures(bindings):
    names = list(bindings.__all__)
    start = names.index("ProvisionContext") + 1
    assert names[start:start + 16] == FUNCTIONS
    assert names[start + 16] == "ExecutionContext"
    for name in FUNCTIONS:
        function = getattr(bindings, name)
        assert function.__text_signature__ == "(context)"
        assert function.__doc__ is None
        assert function.__name__ == name


@pytest.mark.parametrize("name", FUNCTIONS)
def test_odd_arguments(bindings, name):
    function = getattr(bindings, name)
    context = bindings.ContextData("t", {}, [])
    cases = [
        ((), {}, f"{name}() missing 1 required positional argument: 'context'"),
        ((context, context), {}, f"{name}() takes 1 positional arguments but 2 were given"),
        ((context, 1, 2), {}, f"{name}() takes 1 positional arguments but 3 were given"),
        ((), {"context": context, "x": 1}, f"{name}() got an unexpected keyword argument 'x'"),
        ((context,), {"context": context}, f"{name}() got multiple values for argument 'context'"),
        (({},), {}, "argument 'context': 'dict' object cannot be converted to 'ContextData'"),
        ((None,), {}, "argument 'context': 'NoneType' object cannot be converted to 'ContextData'"),
        (("t",), {}, "argument 'context': 'str' object cannot be converted to 'ContextData'"),
        ((bindings.ContextData,), {}, "argument 'context': 'type' object cannot be converted to 'ContextData'"),
        ((bindings.CoreModel("m"),), {}, "argument 'context': 'CoreModel' object cannot be converted to 'ContextData'"),
    ]
    for args, kwargs, message in cases:
        with pytest.raises(TypeError) as info:
            function(*args, **kwargs)
        assert str(info.value) == message


@pytest.mark.parametrize("name", FUNCTIONS)
def test_data_of_the_wrong_kind(refusal, name):
    expecting, positional = EXPECTING[name]
    assert refusal(name, 5) == f"invalid type: integer `5`, expected {expecting}"
    assert refusal(name, None) == f"invalid type: null, expected {expecting}"
    assert refusal(name, "x") == f'invalid type: string "x", expected {expecting}'
    assert refusal(name, True) == f"invalid type: boolean `true`, expected {expecting}"
    if not positional:
        assert refusal(name, []) == f"invalid type: sequence, expected {expecting}"


@pytest.mark.parametrize("name", sorted(SAMPLES))
def test_results_read_back_unchanged(configure, name):
    first = configure(name, SAMPLES[name])
    assert ordered(configure(name, first)) == ordered(first)


@pytest.mark.parametrize("name", sorted(set(SAMPLES) - {"api_from_context"}))
def test_unknown_keys_of_any_value_never_fail_nor_appear(configure, name):
    odd = dict(SAMPLES[name], zz_unknown={"nested": [1, None, {"x": True}]}, ZZ=None, Zz=[[], {}], **{" url": 1})
    assert ordered(configure(name, odd)) == ordered(configure(name, SAMPLES[name]))


def test_a_configuration_error_is_a_bare_base_exception(bindings):
    context = bindings.ContextData("t", {"topic": "t"}, [])
    try:
        try:
            bindings.kafka_read_from_context(context)
        except Exception:  # noqa: BLE001 - the point is that this does not catch it
            pytest.fail("a configuration error must not be an Exception")
    except BaseException as e:  # noqa: B036
        assert type(e) is BaseException
        assert e.args == (READING + "missing field `bootstrap_servers`",)


def test_keyword_and_position_agree_and_results_are_new(bindings):
    data = {"bootstrap_servers": "b", "topic": "t", "models": {}, "kafka_options": {"k": "v"}}
    context = bindings.ContextData("t", data, [])
    by_position = bindings.kafka_read_from_context(context)
    by_keyword = bindings.kafka_read_from_context(context=context)
    assert by_position == by_keyword
    assert by_position is not by_keyword
    by_position["kafka_options"]["k"] = "changed"
    by_position["topic"] = "changed"
    assert context.data == data
    assert bindings.kafka_read_from_context(context) == by_keyword
    assert bindings.api_from_context(bindings.ContextData("t", {"a": "1"}, [])) is not context.data


API_CASES = [
    ({"b": "2", "a": "1"}, {"b": "2", "a": "1"}),
    ({}, {}),
    ({"": "", "key with spaces": "ü"}, {"": "", "key with spaces": "ü"}),
]

API_REFUSALS = [
    ({"port": 8080}, "invalid type: integer `8080`, expected a string"),
    ({"a": "1", "b": None}, "invalid type: null, expected a string"),
    ({"a": {"x": "y"}}, "invalid type: map, expected a string"),
    ({"a": ["x"]}, "invalid type: sequence, expected a string"),
    ({"a": False, "b": 1}, "invalid type: boolean `false`, expected a string"),
    ({"a": -1.5}, "invalid type: floating point `-1.5`, expected a string"),
    ({"a": 1e20}, "invalid type: floating point `1e20`, expected a string"),
    (["x"], "invalid type: sequence, expected struct APIBase"),
]


@pytest.mark.parametrize("data, expected", API_CASES)
def test_api_keeps_every_text_in_order(configure, data, expected):
    assert ordered(configure("api_from_context", data)) == ordered(expected)


@pytest.mark.parametrize("data, message", API_REFUSALS)
def test_api_refusals(refusal, data, message):
    assert refusal("api_from_context", data) == message


def test_messages_describe_the_value_found(refusal):
    cases = [
        (-5, "integer `-5`"),
        (18446744073709551615, "integer `18446744073709551615`"),
        (1.0, "floating point `1.0`"),
        (0.1, "floating point `0.1`"),
        (1e20, "floating point `1e20`"),
        (1e-7, "floating point `1e-7`"),
        (-1e16, "floating point `-1e16`"),
        ('a"b\\c\n\x01', 'string "a\\"b\\\\c\\n\\u{1}"'),
        ({}, "map"),
        ([], "sequence"),
        (None, "null"),
    ]
    sample = SAMPLES["azure_data_lake_storage_from_context"]
    for value, description in cases:
        data = dict(sample, enable_temporal_credentials=value)
        assert refusal("azure_data_lake_storage_from_context", data) == f"invalid type: {description}, expected a boolean"


# Where a secret belongs, a value of the wrong type is most likely the secret: it is never quoted.
SECRET_PLACES = [
    ("kafka_read_from_context", "_sasl_password", None),
    ("kafka_write_from_context", "_sasl_password", None),
    ("snowflake_from_context", "pat", None),
    ("snowflake_from_context", "secret_password", None),
    ("snowflake_from_context", "private_key_pem", None),
    ("snowflake_from_context", "auth", "internally tagged enum SnowflakeAuth"),
    ("databricks_from_context", "token", None),
    ("databricks_input_from_context", "token", None),
    ("s3output_from_context", "_aws_secret_access_key", None),
    ("pgvector_from_context", "secret_password", None),
    ("redshift_from_context", "secret_password", None),
    ("dremio_from_context", "password", None),
    ("bigquery_from_context", "credential", "internally tagged enum BigQueryCredential"),
    ("pinecone_output_from_context", "_pinecone_secret_api_key", None),
    ("azure_vector_search_storage_from_context", "_client_secret", None),
    ("azure_data_lake_storage_from_context", "_client_secret", None),
]


@pytest.mark.parametrize("name, key, block", SECRET_PLACES)
def test_a_misplaced_secret_is_not_quoted(refusal, name, key, block):
    data = {k: v for k, v in SAMPLES[name].items() if k not in ("secret_password", "password")}
    expected = block or "a string"
    for value, kind in [(918273645, "integer"), (-918273645, "integer"), (9182.73645, "floating point"),
                        (True, "boolean")] + ([("hunter2-secret", "string")] if block else []):
        message = refusal(name, dict(data, **{key: value}))
        assert message == f"invalid type: {kind}, expected {expected}"


def test_secrets_inside_blocks_are_not_quoted(refusal):
    snowflake = dict(SAMPLES["snowflake_from_context"])
    del snowflake["pat"]
    for auth in [{"kind": "password", "password": 918273645}, ["key_pair", 918273645], {"kind": "pat", "pat": 9.5}]:
        assert "918273645" not in refusal("snowflake_from_context", dict(snowflake, auth=auth))
    bigquery = SAMPLES["bigquery_from_context"]
    for credential in [{"type": "bearer", "token": 918273645}, ["service_account_key", 918273645]]:
        message = refusal("bigquery_from_context", dict(bigquery, credential=credential))
        assert message == "invalid type: integer, expected a string"
    for auth in [{"private_access_token": 918273645}, {"client_id": "c", "client_secret": 918273645}]:
        assert refusal("databricks_from_context", dict(auth, workspace_url="w")).startswith("missing field")


def test_maps_are_written_in_the_byte_order_of_their_keys(configure):
    keys = ["é", "z", "ab", "Z", "a", "", "\u00ff", "\U0001f600", "~"]
    expected = ["", "Z", "a", "ab", "z", "~", "é", "\u00ff", "\U0001f600"]
    tables = {k: k for k in keys}
    bigquery = configure("bigquery_from_context", dict(SAMPLES["bigquery_from_context"], model_tables=tables))
    assert list(bigquery["model_tables"]) == expected
    kafka = configure("kafka_read_from_context", dict(SAMPLES["kafka_read_from_context"],
                                                      models={k: {"name": k, "fields": []} for k in keys}))
    assert list(kafka["models"]) == expected
    snowflake = configure("snowflake_from_context", dict(SAMPLES["snowflake_from_context"], private_models=keys + keys))
    assert snowflake["private_models"] == expected
