"""A platform request that gets no answer raises the specified "error sending request for url (...)"
with the transport's own reason as its __cause__: the OSError subclass that fits, carrying libcurl's
description and no secret. Each case runs in a fresh process (the trust store is read once per
process), and nothing leaves 127.0.0.1: the name that cannot be resolved has a label too long for
any DNS query, so the resolver refuses it without asking a server."""

import json
import os
import pathlib
import subprocess
import sys

import pytest

from platform_support import ENV

TESTING = pathlib.Path(__file__).parents[2] / "components/shared/http/testing"
FAKE_PLATFORM = TESTING / "fake_platform.py"

CALL = """
import json, sys
import kvt.core._bindings as b
kind, url = sys.argv[1], sys.argv[2]
if kind == "token":
    ctx = b.AuthenticationContext.try_client_credentials("id", "PASSWORD2", kvt_domain="example.test",
                                                         api_url="http://127.0.0.1:1", token_url=url)
else:
    ctx = b.AuthenticationContext.try_default(kvt_domain="example.test", api_url=url, id_token="TOKEN3")
try:
    b.get_infra_profiles(authentication_context=ctx)
    print(json.dumps(None))
except Exception as e:
    c = e.__cause__
    print(json.dumps([str(e), type(c).__name__, str(c), isinstance(c, OSError)]))
"""

UNRESOLVABLE = "a" * 64 + ".invalid"


@pytest.fixture(scope="module")
def tls_server():
    proc = subprocess.Popen([sys.executable, str(FAKE_PLATFORM), "--tls", str(TESTING / "self_signed_cert.pem"),
                             str(TESTING / "self_signed_key.pem")], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    line = proc.stdout.readline()
    assert line.startswith("PORT "), line
    yield f"https://127.0.0.1:{line.split()[1]}"
    proc.stdin.close()
    proc.wait(timeout=10)


# name: (kind, URL, extra environment, the error's text, the cause's class, what the cause's text
# begins with)
CASES = {
    "refused": ("graphql", "http://alice:PASSWORD1@127.0.0.1:1", {},
                "Request Error: error sending request for url (http://alice:***@127.0.0.1:1/graphql)",
                "ConnectionRefusedError", "Failed to connect to 127.0.0.1 port 1 after "),
    "refused token endpoint": ("token", "http://bob:PASSWORD2@127.0.0.1:1/token", {},
                               "error sending request for url (http://bob:***@127.0.0.1:1/token)",
                               "ConnectionRefusedError", "Failed to connect to 127.0.0.1 port 1 after "),
    "untrusted certificate": ("graphql", "{tls}", {},
                              "Request Error: error sending request for url ({tls}/graphql)",
                              "ConnectionError", "SSL certificate problem: self"),
    "missing SSL_CERT_FILE": ("graphql", "{tls}", {"SSL_CERT_FILE": "{tmp}/missing.pem"},
                              "Request Error: error sending request for url ({tls}/graphql)",
                              "ConnectionError", "error setting certificate"),
    "failed name lookup": ("graphql", f"http://{UNRESOLVABLE}", {},
                           f"Request Error: error sending request for url (http://{UNRESOLVABLE}/graphql)",
                           "ConnectionError", f"Could not resolve host: {UNRESOLVABLE}"),
}


@pytest.mark.parametrize("name", list(CASES))
def test_the_transports_reason_is_the_cause(tls_server, tmp_path, name):
    kind, url, extra, text, cause_class, cause_start = CASES[name]

    def fill(s):
        return s.replace("{tls}", tls_server).replace("{tmp}", str(tmp_path))

    env = {k: v for k, v in os.environ.items()
           if k not in ENV and not k.lower().endswith("_proxy") and not k.startswith("SSL_CERT")}
    env.update(KVT_CLI_HOME=str(tmp_path / "home"), **{k: fill(v) for k, v in extra.items()})
    done = subprocess.run([sys.executable, "-c", CALL, kind, fill(url)], capture_output=True, text=True, env=env,
                          timeout=60)
    assert done.returncode == 0, done.stderr[-3000:]
    outcome = json.loads(done.stdout.splitlines()[-1])
    assert outcome is not None, "the call returned"
    error, cause_name, cause_text, is_os_error = outcome
    assert error.endswith(fill(text)), error
    assert (cause_name, is_os_error) == (cause_class, True)
    assert cause_text.startswith(fill(cause_start)), cause_text
    for secret in ("PASSWORD", "TOKEN3"):
        assert secret not in cause_text and secret not in error
