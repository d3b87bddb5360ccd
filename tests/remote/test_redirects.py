"""A platform request answered with a redirect: the request that follows it. 301 and 302 turn a POST
into a GET without its body, 303 turns every method but HEAD into one, 307 and 308 send the same
method and body again. (No platform function sends PUT; the client's table with PUT is among the
HTTP client's own tests.)"""

import json
import os
import subprocess
import sys
import urllib.request

import pytest

from platform_support import ENV, FAKE_PLATFORM, TOKEN, header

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


# A call in a fresh process that trusts the fake server's certificate (the trust store is read once
# per process); the credential comes from the environment the test gives it.
CALL_OVER_TLS = """
import os, sys
import kvt.core._bindings as b
ctx = b.AuthenticationContext.try_default(kvt_domain="example.test", api_url=sys.argv[1],
                                          id_token=os.environ.get("TEST_ID_TOKEN"))
try:
    b.get_infra_profiles(authentication_context=ctx)
except Exception as e:  # the echo is no GraphQL answer
    print(e)
"""


@pytest.fixture(scope="module")
def tls_beside_plain():
    """The fake platform speaking https and http on one port."""
    testing = FAKE_PLATFORM.parent
    proc = subprocess.Popen([sys.executable, str(FAKE_PLATFORM), "--tls", str(testing / "self_signed_cert.pem"),
                             str(testing / "self_signed_key.pem"), "--plain-too"], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = proc.stdout.readline()
    assert line.startswith("PORT "), line
    yield int(line.split()[1])
    proc.stdin.close()
    proc.wait(timeout=10)


def control(port, path, data=None):
    body = None if data is None else json.dumps(data).encode()
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=body, method="POST")
    with urllib.request.urlopen(request) as answer:
        return answer.read()


@pytest.mark.parametrize("variable, name, value", [
    ("TEST_ID_TOKEN", "Authorization", f"Bearer {TOKEN}"),
    ("KVT_TOKEN", "x-korvanta-token", TOKEN),
])
def test_a_redirect_from_https_to_http_on_the_same_port(tls_beside_plain, tmp_path, variable, name, value):
    # Host and port stay, the scheme changes: another origin, so the credential stays behind
    # rather than going out in clear.
    port = tls_beside_plain
    control(port, "/_reset")
    control(port, "/_graphql", {"status": 307, "body": "", "text": True,
                                "headers": [["Location", f"http://127.0.0.1:{port}/echo"]]})
    env = {k: v for k, v in os.environ.items()
           if k not in ENV and not k.lower().endswith("_proxy") and not k.startswith("SSL_CERT")}
    env.update({"SSL_CERT_FILE": str(FAKE_PLATFORM.parent / "self_signed_cert.pem"),
                "KVT_CLI_HOME": str(tmp_path / "home"), variable: TOKEN})
    done = subprocess.run([sys.executable, "-c", CALL_OVER_TLS, f"https://127.0.0.1:{port}"], capture_output=True,
                          text=True, env=env, timeout=60)
    assert done.returncode == 0, done.stderr[-3000:]
    first, second = json.loads(control(port, "/_log"))
    assert (first["path"], second["method"], second["path"]) == ("/graphql", "POST", "/echo")
    assert header(first, name) == value
    assert header(second, name) is None
