"""kafka_read_from_context and kafka_write_from_context."""
import pytest

from driver_contexts import SAMPLES, configure, model, model_written, ordered, refusal  # noqa: F401

READ = "kafka_read_from_context"
WRITE = "kafka_write_from_context"
MINIMAL_READ = {"bootstrap_servers": "b", "topic": "t", "models": {}}
MINIMAL_WRITE = {"bootstrap_servers": "b", "model_topics": {}, "models": {}}


def with_(base, **changes):
    out = dict(base)
    out.update(changes)
    return out


CASES = [
    (READ, MINIMAL_READ,
     {"bootstrap_servers": "b", "topic": "t", "starting_offsets": "latest", "security_protocol": "PLAINTEXT",
      "models": {}}),
    (READ, SAMPLES[READ],
     {"bootstrap_servers": "k1:9092,k2:9092", "topic": "t", "group_id": "g", "starting_offsets": "earliest",
      "security_protocol": "SASL_SSL", "sasl_mechanism": "PLAIN", "sasl_username": "u", "_sasl_password": "p",
      "kafka_options": {"acks": "all", "retries": "3"},
      "models": {"a": model_written("a"), "b": model_written("b", "x")}, "cloud_provider": "azure"}),
    # Optional texts given as null are left out, as is an empty option map; texts are kept unchecked.
    (READ, with_(MINIMAL_READ, group_id=None, sasl_mechanism=None, sasl_username=None, _sasl_password=None,
                 kafka_options={}, cloud_provider=None, starting_offsets="", security_protocol="anything"),
     {"bootstrap_servers": "b", "topic": "t", "starting_offsets": "", "security_protocol": "anything", "models": {}}),
    (READ, with_(MINIMAL_READ, model_topics={"m": "t"}, cloud_provider={"azure": None}),
     {"bootstrap_servers": "b", "topic": "t", "starting_offsets": "latest", "security_protocol": "PLAINTEXT",
      "models": {}, "cloud_provider": "azure"}),
    # A model read with `attributes` comes back with `fields`; its own name is not compared with the key.
    (READ, with_(MINIMAL_READ, models={"k": {"name": "other", "attributes": [], "description": "d",
                                             "sampling": {"method": "head", "limit": 5}, "x": 1}}),
     {"bootstrap_servers": "b", "topic": "t", "starting_offsets": "latest", "security_protocol": "PLAINTEXT",
      "models": {"k": model_written("other", description="d", sampling={"method": "head", "limit": 5})}}),
    (WRITE, MINIMAL_WRITE, {"bootstrap_servers": "b", "model_topics": {}, "security_protocol": "PLAINTEXT", "models": {}}),
    (WRITE, with_(MINIMAL_WRITE, topic="t", group_id="g", starting_offsets="x", model_topics={"b": "1", "a": "2"}),
     {"bootstrap_servers": "b", "model_topics": {"a": "2", "b": "1"}, "security_protocol": "PLAINTEXT", "models": {}}),
    (WRITE, SAMPLES[WRITE],
     {"bootstrap_servers": "k", "model_topics": {"a": "topic-a", "m": "topic-m"}, "security_protocol": "SSL",
      "sasl_mechanism": "M", "sasl_username": "u", "_sasl_password": "p", "kafka_options": {"x": "y"},
      "models": {"m": model_written("m")}, "cloud_provider": "aws"}),
]


@pytest.mark.parametrize("function, data, expected", CASES)
def test_configurations(configure, function, data, expected):
    assert ordered(configure(function, data)) == ordered(expected)


def test_positional_forms(configure):
    read = ["b", "t", None, "earliest", "SSL", None, None, "p", {"k": "v"}, {"m": model("m")}, "aws"]
    assert ordered(configure(READ, read)) == ordered(
        {"bootstrap_servers": "b", "topic": "t", "starting_offsets": "earliest", "security_protocol": "SSL",
         "_sasl_password": "p", "kafka_options": {"k": "v"}, "models": {"m": model_written("m")},
         "cloud_provider": "aws"})
    write = ["b", {"m": "t"}, "PLAINTEXT", None, None, None, {}, {}, None]
    assert configure(WRITE, write) == {"bootstrap_servers": "b", "model_topics": {"m": "t"},
                                       "security_protocol": "PLAINTEXT", "models": {}}


REFUSALS = [
    (READ, {"topic": "t", "models": {}}, "missing field `bootstrap_servers`"),
    (READ, {"bootstrap_servers": "b"}, "missing field `topic`"),
    (READ, {"bootstrap_servers": "b", "topic": "t"}, "missing field `models`"),
    (WRITE, {"bootstrap_servers": "b", "models": {}}, "missing field `model_topics`"),
    (WRITE, {"bootstrap_servers": "b", "model_topics": {}}, "missing field `models`"),
    # A wrongly typed value is reported before a missing key.
    (READ, {"topic": 5}, "invalid type: integer `5`, expected a string"),
    (READ, with_(MINIMAL_READ, bootstrap_servers=9092), "invalid type: integer `9092`, expected a string"),
    (READ, with_(MINIMAL_READ, starting_offsets=None), "invalid type: null, expected a string"),
    (READ, with_(MINIMAL_READ, security_protocol=None), "invalid type: null, expected a string"),
    (READ, with_(MINIMAL_READ, group_id=7), "invalid type: integer `7`, expected a string"),
    (READ, with_(MINIMAL_READ, _sasl_password=["p"]), "invalid type: sequence, expected a string"),
    (READ, with_(MINIMAL_READ, kafka_options={"retries": 3}), "invalid type: integer `3`, expected a string"),
    (READ, with_(MINIMAL_READ, kafka_options=None), "invalid type: null, expected a map"),
    (READ, with_(MINIMAL_READ, kafka_options=["a"]), "invalid type: sequence, expected a map"),
    (WRITE, with_(MINIMAL_WRITE, model_topics=None), "invalid type: null, expected a map"),
    (WRITE, with_(MINIMAL_WRITE, model_topics={"m": None}), "invalid type: null, expected a string"),
    (READ, with_(MINIMAL_READ, models=[model("m")]), "invalid type: sequence, expected a map"),
    (WRITE, with_(MINIMAL_WRITE, models=None), "invalid type: null, expected a map"),
    (READ, with_(MINIMAL_READ, models={"m": 5}), "invalid type: integer `5`, expected struct Model"),
    (READ, with_(MINIMAL_READ, models={"m": {"fields": []}}), "missing field `name`"),
    (READ, with_(MINIMAL_READ, models={"m": {"name": "m"}}), "missing field `fields`"),
    (READ, with_(MINIMAL_READ, models={"m": {"name": "m", "fields": [], "attributes": []}}),
     "duplicate field `fields`"),
    (READ, with_(MINIMAL_READ, models={"m": ["m"]}), "invalid length 1, expected struct Model with 4 elements"),
    (READ, with_(MINIMAL_READ, cloud_provider="Azure"), "unknown variant `Azure`, expected `aws` or `azure`"),
    (READ, with_(MINIMAL_READ, cloud_provider="AWS"), "unknown variant `AWS`, expected `aws` or `azure`"),
    (READ, with_(MINIMAL_READ, cloud_provider=1), "invalid type: integer `1`, expected string or map"),
    (WRITE, with_(MINIMAL_WRITE, cloud_provider=[]), "invalid type: sequence, expected string or map"),
    (READ, with_(MINIMAL_READ, cloud_provider={}), "invalid value: map, expected map with a single key"),
    (READ, with_(MINIMAL_READ, cloud_provider={"aws": None, "azure": None}),
     "invalid value: map, expected map with a single key"),
    (READ, with_(MINIMAL_READ, cloud_provider={"aws": True}), "invalid type: boolean `true`, expected unit"),
    (READ, with_(MINIMAL_READ, cloud_provider={"gcp": None}), "unknown variant `gcp`, expected `aws` or `azure`"),
    # Array forms: keys with defaults are filled in before the first key without an element.
    (READ, ["b", "t", None], "invalid length 5, expected struct KafkaReadBase with 11 elements"),
    (READ, ["b", "t", None, "x", "y", None, None, None], "invalid length 9, expected struct KafkaReadBase with 11 elements"),
    (READ, ["b"], "invalid length 1, expected struct KafkaReadBase with 11 elements"),
    (READ, [], "invalid length 0, expected struct KafkaReadBase with 11 elements"),
    (READ, ["b", "t", None, "x", "y", None, None, None, {}, {}], "invalid length 10, expected struct KafkaReadBase with 11 elements"),
    (READ, ["b", "t", None, "x", "y", None, None, None, {}, {}, None, None], "invalid length 12, expected fewer elements in array"),
    (READ, [5], "invalid type: integer `5`, expected a string"),
    (WRITE, ["b", {}], "invalid length 3, expected struct KafkaWriteBase with 9 elements"),
    (WRITE, ["b", {}, "P", None, None, None, {}, {}, None, None], "invalid length 10, expected fewer elements in array"),
]


@pytest.mark.parametrize("function, data, message", REFUSALS)
def test_refusals(refusal, function, data, message):
    assert refusal(function, data) == message
