"""A platform request answered with a redirect: the request that follows it. 301 and 302 turn a POST
into a GET without its body, 303 turns every method but HEAD into one, 307 and 308 send the same
method and body again. (No platform function sends PUT; the client's table with PUT is among the
HTTP client's own tests.)"""

import json

import pytest

from platform_support import TOKEN, header

CASES = [
    (301, "GET", False),
    (302, "GET", False),
    (303, "GET", False),
    (307, "POST", True),
    (308, "POST", True),
]


@pytest.mark.parametrize("status, method, keeps_body", CASES, ids=[str(c[0]) for c in CASES])
def test_a_redirected_graphql_post(bindings, platform, context, status, method, keeps_body):
    platform.graphql(status=status, body="", text=True, headers=[["Location", "/echo"]])
    try:
        bindings.get_infra_profiles(authentication_context=context)
    except Exception:  # noqa: BLE001 - the echo is no GraphQL answer; the requests are what counts
        pass
    first, second = platform.requests()
    assert (first["method"], json.loads(first["body"])["operationName"]) == ("POST", "GetInfraProfile")
    assert (second["method"], second["path"]) == (method, "/echo")
    assert second["body"] == (first["body"] if keeps_body else "")
    assert header(second, "Content-Type") == ("application/json" if keeps_body else None)
    # The same origin: the token goes along.
    assert header(second, "Authorization") == header(first, "Authorization") == f"Bearer {TOKEN}"
