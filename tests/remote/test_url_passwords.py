"""A password written into an address never shows in what the platform functions say: error texts
keep the user name and show "***" for the password."""

import pytest

from platform_support import ENV

# Port 1 of the loopback address refuses every connection at once.
API = "http://alice:PASSWORD1@127.0.0.1:1/api"


@pytest.fixture
def outside(bindings, monkeypatch, tmp_path):
    for name in ENV:
        monkeypatch.delenv(name, raising=False)
    monkeypatch.setenv("KVT_CLI_HOME", str(tmp_path))
    return bindings


def message(call):
    with pytest.raises(Exception) as e:
        call()
    return str(e.value)


@pytest.mark.parametrize("call, shown", [
    (lambda b: b.get_infra_profiles(
        authentication_context=b.AuthenticationContext.try_default(kvt_domain="d", api_url=API, id_token="t")),
     "Request Error: error sending request for url (http://alice:***@127.0.0.1:1/api/graphql)"),
    (lambda b: b.data_product_get(
        "http://carol:PASSWORD3@127.0.0.1:1/orders", b.AuthenticationContext.try_default(kvt_domain="d", id_token="t")),
     "error sending request for url (http://carol:***@127.0.0.1:1/orders/api/v1/outputs)"),
    (lambda b: b.get_infra_profiles(authentication_context=b.AuthenticationContext.try_client_credentials(
        "id", "secret", kvt_domain="d", api_url="http://api.example.test",
        token_url="http://bob:PASSWORD2@127.0.0.1:1/token")),
     "Token retrieval failed: error sending request for url (http://bob:***@127.0.0.1:1/token)"),
    (lambda b: b.AuthenticationContext.try_default(api_url="http://alice:PASSWORD1@10.0.0.5:8000"),
     "invalid domain for http://alice:***@10.0.0.5:8000"),
])
def test_errors_hide_the_password(outside, call, shown):
    text = message(lambda: call(outside))
    assert shown in text, text
    assert "PASSWORD" not in text

