"""The platform functions that speak GraphQL: logs, undeploy, infra profiles; and the studio
address, which only reads the per-user configuration."""

import json

import pytest

from platform_support import TOKEN, header

GRAPHQL_URL = "http://api.example.test/graphql"


def graphql_requests(platform):
    return [r for r in platform.requests("api.") if r["path"] == "/graphql"]


def sent(platform):
    """The one GraphQL request of the call: its body as parsed JSON, with member order kept."""
    (request,) = graphql_requests(platform)
    assert header(request, "Content-Type") == "application/json"
    assert header(request, "Authorization") == "Bearer " + TOKEN
    return json.loads(request["body"])


def raised(call):
    with pytest.raises(Exception) as e:
        call()
    assert type(e.value) is Exception
    return str(e.value)


# --- logs ---------------------------------------------------------------------------------------

def test_logs_request_and_answer(bindings, platform, context, capfd):
    logs = bindings.get_data_product_logs("sales//orders", authentication_context=context)
    assert logs == "logs of sales//orders debug=false framework=true\nété"
    body = sent(platform)
    assert list(body) == ["variables", "query", "operationName"]
    assert body["variables"] == {"fullName": "sales//orders", "debug": False}
    assert body["operationName"] == "GetDataProductLogs"
    query = body["query"]
    assert len(query.encode()) == 463 and query.endswith("}\n")
    assert query.splitlines()[1] == "\t# includeFramework: true \u2014 this SDK path (kvt_py print_dp_logs)"
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize("kwargs, debug", [({}, False), ({"debug": None}, False), ({"debug": True}, True),
                                           ({"debug": False}, False)])
def test_logs_debug_flag(bindings, platform, context, kwargs, debug):
    bindings.get_data_product_logs("", authentication_context=context, **kwargs)
    assert sent(platform)["variables"] == {"fullName": "", "debug": debug}


@pytest.mark.parametrize("answer, logs", [
    ({"data": {"dataProductLogs": None}}, ""),
    ({"data": {"other": 1}}, ""),
    ({"data": {"dataProductLogs": "a\nb"}, "errors": []}, "a\nb"),
])
def test_logs_answers(bindings, platform, context, answer, logs):
    platform.graphql(body=answer)
    assert bindings.get_data_product_logs("p", authentication_context=context) == logs


@pytest.mark.parametrize("answer, text", [
    ({"status": 200, "body": {"data": None}}, "GraphQL operation didn't return a response."),
    ({"status": 200, "body": {}}, "GraphQL operation didn't return a response."),
    ({"status": 200, "body": {"data": {"dataProductLogs": "x"}, "errors": [{"message": "no"}]}},
     'GraphQL operation returned errors: [Error { message: "no", locations: None, path: None, extensions: None }]'),
    ({"status": 200, "body": {"data": {"dataProductLogs": "x"}, "errors": [{"path": []}]}},
     "Request Error: error decoding response body"),
    ({"status": 200, "body": {"data": {"dataProductLogs": 5}}}, "Request Error: error decoding response body"),
    ({"status": 200, "body": {"data": {}, "extensions": 3}}, "Request Error: error decoding response body"),
    ({"status": 200, "body": "<html>", "text": True}, "Request Error: error decoding response body"),
    # A key given twice in the data is an unreadable answer, not its last value.
    ({"status": 200, "body": '{"data":{"dataProductLogs":"a","dataProductLogs":"b"}}', "text": True},
     "Request Error: error decoding response body"),
    ({"status": 200, "body": '{"data":{"dataProductLogs":"a"},"data":{"dataProductLogs":"b"}}', "text": True},
     "Request Error: error decoding response body"),
    ({"status": 401, "body": {"data": None}},
     f"Unauthorized: HTTP status client error (401 Unauthorized) for url ({GRAPHQL_URL})"),
    ({"status": 500, "body": "down", "text": True},
     f"Request Error: HTTP status server error (500 Internal Server Error) for url ({GRAPHQL_URL})"),
])
def test_logs_failures(bindings, platform, context, capfd, answer, text):
    platform.graphql(**answer)
    assert raised(lambda: bindings.get_data_product_logs("p", authentication_context=context)) == "Exception: " + text
    assert capfd.readouterr() == ("", "")


def test_logs_argument_errors(bindings, platform, context):
    with pytest.raises(TypeError, match="^argument 'debug': 'int' object cannot be converted to 'PyBool'$"):
        bindings.get_data_product_logs("p", 1, context)
    with pytest.raises(TypeError, match="'authentication_context'.*'str' object cannot be converted to "
                                        "'AuthenticationContext'"):
        bindings.get_data_product_logs("p", authentication_context="ctx")
    with pytest.raises(TypeError):
        bindings.get_data_product_logs()
    assert platform.requests() == []


def test_logs_numpy_bool(bindings, platform, context):
    numpy = pytest.importorskip("numpy")
    bindings.get_data_product_logs("p", numpy.bool_(True), context)
    assert sent(platform)["variables"]["debug"] is True


def test_context_from_environment(bindings, platform):
    # No context given: one is built from the environment (in-cluster, anonymous here).
    assert bindings.get_data_product_logs("p").startswith("logs of p")
    (request,) = graphql_requests(platform)
    assert header(request, "Authorization") is None


# --- undeploy -----------------------------------------------------------------------------------

def test_undeploy_request(bindings, platform, context, capfd):
    assert bindings.undeploy_data_product("sales//orders", context) is None
    body = sent(platform)
    assert list(body) == ["variables", "query", "operationName"]
    assert body["variables"] == {"input": {"fullName": "sales//orders"}}
    assert body["operationName"] == "RemoveDataProduct"
    assert body["query"] == ("mutation RemoveDataProduct ($input: RemoveDataProductInput!) {\n"
                             "\tremoveDataProduct(input: $input) {\n\t\tfullName\n\t}\n}\n")
    assert capfd.readouterr() == ("", "")


def test_undeploy_is_idempotent(bindings, platform, context, capfd):
    # The platform refuses a data product it does not know: that counts as undeployed, every time.
    for _ in range(2):
        assert bindings.undeploy_data_product("unknown-product", context) is None
    assert len(graphql_requests(platform)) == 2
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize("body", [
    {"data": None, "errors": [{"message": "Unknown Data Product id"}]},
    {"data": None, "errors": [{"message": "other"}, {"message": "Unknown Data Product id"}, {"message": "x"}]},
    {"data": {"removeDataProduct": {"fullName": "someone-else"}}},
    {"data": {"removeDataProduct": {"fullName": "p"}}, "errors": []},
])
def test_undeploy_successes(bindings, platform, context, capfd, body):
    platform.graphql(body=body)
    assert bindings.undeploy_data_product("p", context) is None
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize("answer, text, printed", [
    ({"body": {"data": None, "errors": [{"message": "unknown data product id"}]}},
     'GraphQL operation returned errors: [Error { message: "unknown data product id", locations: None, '
     'path: None, extensions: None }]', False),
    ({"body": {"data": None, "errors": [{"message": " Unknown Data Product id"}]}},
     'GraphQL operation returned errors: [Error { message: " Unknown Data Product id", locations: None, '
     'path: None, extensions: None }]', False),
    ({"body": {"data": None}}, "GraphQL operation didn't return a response.", False),
    ({"body": {"data": {"removeDataProduct": None}}}, "Request Error: error decoding response body", True),
    ({"body": {"data": {"removeDataProduct": {}}}}, "Request Error: error decoding response body", True),
    ({"body": '{"data":{"removeDataProduct":null,"removeDataProduct":null}}', "text": True},
     "Request Error: error decoding response body", True),
    # A malformed answer is reported as such even when it also names an unknown data product.
    ({"body": {"data": {"removeDataProduct": None}, "errors": [{"message": "Unknown Data Product id"}]}},
     "Request Error: error decoding response body", True),
    ({"status": 401, "body": {}}, f"Unauthorized: HTTP status client error (401 Unauthorized) for url ({GRAPHQL_URL})",
     True),
    ({"status": 503, "body": "busy", "text": True},
     f"Request Error: HTTP status server error (503 Service Unavailable) for url ({GRAPHQL_URL})", True),
])
def test_undeploy_failures(bindings, platform, context, capfd, answer, text, printed):
    platform.graphql(**answer)
    assert raised(lambda: bindings.undeploy_data_product("p", context)) == "Exception: " + text
    assert capfd.readouterr() == (f"graphql error: {text}\n" if printed else "", "")


def test_undeploy_token_provider_failure(bindings, platform, monkeypatch, capfd):
    # A sidecar that does not answer: the provider fails before anything reaches the platform.
    monkeypatch.setenv("KVT_JUPYTER_AUTH_URL", f"http://127.0.0.1:{platform.port}/status/500")
    text = raised(lambda: bindings.undeploy_data_product("p"))
    assert text.startswith("Exception: Token retrieval failed: ")
    assert capfd.readouterr().out == "graphql error: " + text[len("Exception: "):] + "\n"
    assert graphql_requests(platform) == []


# --- infra profiles -----------------------------------------------------------------------------

def test_infra_profiles_query(bindings, platform, context):
    profiles = bindings.get_infra_profiles(authentication_context=context)
    body = sent(platform)
    assert list(body) == ["variables", "query", "operationName"]
    assert body["variables"] == {"name": None, "domain": None}
    assert len(body["query"].encode()) == 304
    sales = profiles.get("small", "sales")
    assert (sales.name, sales.domain, sales.description) == ("small", "sales", "Small")
    spark = sales.services["spark"]
    assert (spark.name, spark.driver, spark.attributes) == ("spark", "kvt:spark:1", {"cores": "2"})
    root = profiles.get("small", None)
    assert (root.domain, root.description, root.services) == ("root", "Root small", {})
    assert profiles.get("small", "root").description == "Root small"
    assert profiles.get("large", "sales") is None and profiles.get("small", "other") is None


def test_infra_profiles_filters(bindings, platform, context):
    profiles = bindings.get_infra_profiles("small", domain="sales", authentication_context=context)
    assert sent(platform)["variables"] == {"name": "small", "domain": "sales"}
    assert profiles.get("small", None) is None


def profile(name, domain, services=None, description="d"):
    return {"metadata": {"name": name, "domain": domain}, "spec": {"description": description, "services": services}}


def test_infra_profiles_answer_shapes(bindings, platform, context):
    platform.graphql(body={"data": {"infraProfiles": [
        profile("p", "", description="empty domain"),
        profile("p", "d", description="first"),
        profile("p", "d", description="second", services=[
            None,
            {"name": None, "driver": "lost"},
            {"name": "s", "driver": None, "attributes": [{"key": "k", "value": "1"}, None, {"key": "k", "value": "2"}]},
            {"name": "t", "attributes": None, "extra": True},
        ]),
        profile("q", None),
    ]}})
    profiles = bindings.get_infra_profiles(authentication_context=context)
    assert profiles.get("p", "").description == "empty domain"
    assert profiles.get("p", None) is None
    second = profiles.get("p", "d")
    assert second.description == "second"
    services = second.services
    assert sorted(services) == ["s", "t"]
    assert (services["s"].driver, services["s"].attributes) == ("", {"k": "2"})
    assert services["t"].attributes == {}
    assert profiles.get("q", None).domain == "root"


@pytest.mark.parametrize("answer, text", [
    ({"body": {"data": {"infraProfiles": [{"metadata": {"name": "p"}, "spec": {}}]}}},
     "Request Error: error decoding response body"),
    # A key given twice, however deep in the data, makes the answer unreadable.
    ({"body": '{"data":{"infraProfiles":[{"metadata":{"name":"p","name":"q","domain":"d"},"spec":{}}]}}',
      "text": True}, "Request Error: error decoding response body"),
    ({"body": '{"data":{"infraProfiles":[],"infraProfiles":[]}}', "text": True},
     "Request Error: error decoding response body"),
    ({"body": {"data": None}}, "GraphQL operation didn't return a response."),
    ({"status": 401, "body": {}}, f"Unauthorized: HTTP status client error (401 Unauthorized) for url ({GRAPHQL_URL})"),
])
def test_infra_profiles_failures(bindings, platform, context, answer, text):
    platform.graphql(**answer)
    # Unlike the logs and the undeploy, the text is not prefixed with a type name.
    assert raised(lambda: bindings.get_infra_profiles(authentication_context=context)) == text


def test_infra_profiles_argument_errors(bindings, platform, context):
    with pytest.raises(TypeError, match="^argument 'domain': 'int' object cannot be converted to 'PyString'$"):
        bindings.get_infra_profiles("p", 3, context)
    assert platform.requests() == []


# --- studio address -----------------------------------------------------------------------------

@pytest.mark.parametrize("config, url", [
    (None, "https://app.localhost"),
    ("url: https://api.example.com\n", "https://app.example.com"),
    ("url: https://example.com/api/\n", "https://example.com/app"),
    ("url: https://example.com/api/v1\n", "https://example.com/app/v1"),
    ("url: https://x\ndefault_mesh: m\nmeshes: {m: {url: 'https://api.mesh.example.com'}}\n",
     "https://app.mesh.example.com"),
    ("url: [not, text]\n", "https://app.localhost"),
])
def test_studio_url(bindings, monkeypatch, tmp_path, config, url):
    monkeypatch.setenv("KVT_CLI_HOME", str(tmp_path))
    monkeypatch.setenv("KVT_DOMAIN", "ignored.example")
    if config is not None:
        (tmp_path / "config.yaml").write_text(config)
        (tmp_path / "other.yaml").write_text(config)
        assert bindings.kvt_studio_url(str(tmp_path / "other.yaml")) == url
    assert bindings.kvt_studio_url() == url
    assert bindings.kvt_studio_url(config_path=None) == url


def test_studio_url_arguments(bindings, tmp_path):
    assert bindings.kvt_studio_url(str(tmp_path / "missing.yaml")) == "https://app.localhost"
    with pytest.raises(TypeError, match="^argument 'config_path': 'PosixPath' object cannot be converted to 'PyString'$"):
        bindings.kvt_studio_url(tmp_path)
