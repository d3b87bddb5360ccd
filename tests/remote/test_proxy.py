"""Platform requests through the proxy that the environment names."""

import os
import pathlib
import subprocess
import sys

import pytest

from platform_support import ENV

FAKE_PROXY = pathlib.Path(__file__).parents[2] / "components/shared/http/testing/fake_proxy.py"

CALLS = """
import kvt.core._bindings as b
ctx = b.AuthenticationContext.try_default(api_url="https://api.example.test", id_token="t")
for _ in range(3):
    try:
        b.get_infra_profiles(authentication_context=ctx)
        print("returned")
    except Exception as e:
        print("raised", e)
"""


@pytest.fixture
def refusing_proxy():
    proc = subprocess.Popen([sys.executable, str(FAKE_PROXY), "--refuse-connect"], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True)
    line = proc.stdout.readline()
    assert line.startswith("PORT "), line
    yield f"http://127.0.0.1:{line.split()[1]}"
    proc.stdin.close()
    proc.wait(timeout=10)


def test_refused_tunnel_is_a_request_that_could_not_be_sent(refusing_proxy, tmp_path):
    env = {k: v for k, v in os.environ.items() if k not in ENV and k.lower() not in ("no_proxy", "http_proxy")}
    env.update(HTTPS_PROXY=refusing_proxy, https_proxy=refusing_proxy, KVT_CLI_HOME=str(tmp_path))
    done = subprocess.run([sys.executable, "-c", CALLS], capture_output=True, text=True, env=env, timeout=60)
    expected = "raised Request Error: error sending request for url (https://api.example.test/graphql)"
    # Every call alike, the first one of the process too.
    assert done.stdout.splitlines()[-3:] == [expected] * 3, (done.stdout, done.stderr)
