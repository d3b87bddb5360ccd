"""AuthenticationContext: built from arguments, the environment and the per-user configuration."""

import pytest

ENV = ["IN_KVT_CLUSTER", "KVT_DOMAIN", "KVT_CLIENT_ID", "KVT_CLIENT_SECRET", "KVT_TOKEN_URL", "KVT_TOKEN",
       "KVT_JUPYTER_AUTH_URL", "KVT_ENVOY_SERVICE_HOST", "KVT_ENVOY_SERVICE_PORT_HTTP", "SINGLE_DOMAIN_ENABLED"]


@pytest.fixture
def ctx_class(bindings, monkeypatch, tmp_path):
    for name in ENV:
        monkeypatch.delenv(name, raising=False)
    monkeypatch.setenv("KVT_CLI_HOME", str(tmp_path))
    return bindings.AuthenticationContext


def test_class_surface(ctx_class):
    with pytest.raises(TypeError, match="^No constructor defined for AuthenticationContext$"):
        ctx_class()
    assert ctx_class.__module__ == "builtins"
    assert ctx_class.try_default.__text_signature__ == "(kvt_domain=None, api_url=None, id_token=None, config_path=None)"
    assert ctx_class.try_client_credentials.__text_signature__ == (
        "(client_id=None, client_secret=None, kvt_domain=None, api_url=None, token_url=None, config_path=None)")
    assert ctx_class.get_dp_api_url.__text_signature__ == "($self, dp_name)"
    ctx = ctx_class.try_default()
    with pytest.raises(AttributeError):
        ctx.api_url = "x"
    with pytest.raises(AttributeError):
        del ctx.api_url


@pytest.mark.parametrize(
    "kwargs, api_url",
    [
        ({}, "https://api.localhost/graphql"),
        ({"api_url": "https://api.example.com/"}, "https://api.example.com/graphql"),
        ({"api_url": "https://example.com/api"}, "https://example.com/api/graphql"),
        ({"api_url": "http://10.0.0.5:8000", "kvt_domain": "d"}, "http://10.0.0.5:8000/graphql"),
        ({"api_url": "https://api.example.com", "id_token": "line\nfeed"}, "https://api.example.com/graphql"),
    ],
)
def test_try_default_endpoints(ctx_class, kwargs, api_url):
    assert ctx_class.try_default(**kwargs).api_url == api_url


@pytest.mark.parametrize(
    "config, api_url",
    [
        ("url: https://api.example.com\n", "https://api.example.com/graphql"),
        ("url: http://localhost:8000/api/\n", "http://localhost:8000/api/graphql"),
        ("url: https://x\ndefault_mesh: m\nmeshes: {m: {url: 'https://mesh.example.com'}}\n",
         "https://api.mesh.example.com/graphql"),
        # A configuration that cannot be read falls back to the built-in default.
        ("url: https://x\ndefault_mesh: missing\nmeshes: {}\n", "https://api.localhost/graphql"),
        ("personalAccessToken: only\n", "https://api.localhost/graphql"),
        ("", "https://api.localhost/graphql"),
        ("url: [not, text]\n", "https://api.localhost/graphql"),
    ],
)
def test_configuration_files(ctx_class, tmp_path, config, api_url):
    path = tmp_path / "other.yaml"
    path.write_text(config)
    assert ctx_class.try_default(config_path=str(path)).api_url == api_url
    # The default file of the configuration directory is read the same way.
    (tmp_path / "config.yaml").write_text(config)
    assert ctx_class.try_default().api_url == api_url


def test_data_plane_addresses(ctx_class):
    ctx = ctx_class.try_default(api_url="https://api.example.com")
    assert ctx.get_dp_api_url("sales") == "https://dp.example.com/sales"
    assert ctx.get_dp_api_url(dp_name="sales-2") == "https://dp.example.com/sales-2"
    single = ctx_class.try_default(api_url="http://kvt.example.com/api")
    assert single.get_dp_api_url("sales") == "http://kvt.example.com/dp/sales"
    # The name stays one path segment of the address its requests carry the token to.
    assert ctx.get_dp_api_url("a/../b?c") == "https://dp.example.com/a%2F..%2Fb%3Fc"
    with pytest.raises(Exception, match="cannot name a data product"):
        ctx.get_dp_api_url("..")


def test_errors(ctx_class, monkeypatch):
    with pytest.raises(Exception) as e:
        ctx_class.try_client_credentials()
    assert type(e.value) is Exception
    assert str(e.value) == "KVT_CLIENT_ID and KVT_CLIENT_SECRET not found"
    with pytest.raises(Exception, match="^invalid domain for http://10.0.0.5:8000$"):
        ctx_class.try_default(api_url="http://10.0.0.5:8000")
    with pytest.raises(Exception, match="^invalid api_url nope: relative URL without a base$"):
        ctx_class.try_default(api_url="nope")
    with pytest.raises(TypeError, match="kvt_domain"):
        ctx_class.try_default(kvt_domain=1)
    with pytest.raises(TypeError, match="config_path"):
        ctx_class.try_client_credentials(None, None, None, None, None, 3)
    with pytest.raises(TypeError, match="dp_name"):
        ctx_class.try_default().get_dp_api_url(5)
    with pytest.raises(TypeError):
        ctx_class.get_dp_api_url("not a context", "x")


def test_client_credentials(ctx_class, monkeypatch):
    ctx = ctx_class.try_client_credentials("id", "secret", api_url="https://api.example.com/")
    assert ctx.api_url == "https://api.example.com/graphql"
    monkeypatch.setenv("KVT_CLIENT_ID", "env-id")
    monkeypatch.setenv("KVT_CLIENT_SECRET", "env-secret")
    assert ctx_class.try_client_credentials(kvt_domain="d").api_url == "https://api.localhost/graphql"
    # Client secrets never go to a host that merely contains the letters "api".
    with pytest.raises(Exception) as e:
        ctx_class.try_client_credentials(kvt_domain="d", api_url="https://capital.example.org/graphql")
    assert str(e.value) == (
        "Unable to derive the auth service URL from the configured URL https://capital.example.org/graphql: "
        "it has neither an `api.` host nor an `/api` path segment")
    assert "secret" not in str(e.value)
    # The default context tries the environment's credentials first and, as they have no token
    # URL to go to, goes on without them.
    assert ctx_class.try_default(kvt_domain="d", api_url="https://capital.example.org/graphql").api_url == (
        "https://capital.example.org/graphql/graphql")
    monkeypatch.setenv("KVT_TOKEN_URL", "https://auth.example.org/token")
    assert ctx_class.try_default(kvt_domain="d", api_url="https://capital.example.org/graphql").api_url == (
        "https://capital.example.org/graphql/graphql")


@pytest.mark.parametrize("switch, inside", [("TRUE", True), ("on", True), ("1", True), ("yes", False), (" true", False)])
def test_inside_the_cluster(ctx_class, monkeypatch, switch, inside):
    monkeypatch.setenv("IN_KVT_CLUSTER", switch)
    monkeypatch.setenv("KVT_ENVOY_SERVICE_HOST", "10.0.0.5")
    monkeypatch.setenv("KVT_DOMAIN", "corp.io")
    ctx = ctx_class.try_default()
    # Inside, the endpoint comes from the environment; outside, from the in-cluster API URL.
    assert ctx.api_url == ("http://api.corp.io/graphql" if inside else "http://kvt-api:8000/graphql")
