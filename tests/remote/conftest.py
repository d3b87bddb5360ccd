"""The fake platform for the remote operations: a server on 127.0.0.1 that plays the platform's
GraphQL API, its image endpoint and the data planes of running data products. Contexts reach it as
an in-cluster platform whose gateway is the server, so every platform host name resolves to it."""

import json
import subprocess
import sys
import urllib.request

import pytest
from platform_support import DOMAIN, ENV, FAKE_PLATFORM, TOKEN


class Platform:
    def __init__(self, port):
        self.port = port
        self.base = f"http://127.0.0.1:{port}"

    def control(self, path, data=None):
        body = None if data is None else json.dumps(data).encode()
        with urllib.request.urlopen(urllib.request.Request(self.base + path, data=body, method="POST")) as r:
            return r.read()

    def reset(self):
        self.control("/_reset")

    def requests(self, host_prefix=""):
        """The requests the server saw (control requests aside), optionally those to one host."""
        return [r for r in json.loads(self.control("/_log")) if r["host"].startswith(host_prefix)]

    def dataplane(self, **answers):
        """Queues data-plane answers: dataplane(status=[...]) sets "GET /v1/status"."""
        keys = {"status": "GET /v1/status", "events": "GET /v1/events", "outputs": "GET /v1/outputs",
                "connect": "POST /v1/outputs/*/connect"}
        self.control("/_dataplane", {keys[k]: v for k, v in answers.items()})

    def graphql(self, status=200, body=None, text=False, **extra):
        """Every later GraphQL request gets this answer (after the document is validated); `extra`
        holds the other keys of a scripted answer (hold, endless)."""
        self.control("/_graphql", {"status": status, "body": body, "text": text, **extra})

    def image(self, **answer):
        self.control("/_image", answer)


@pytest.fixture(scope="session")
def platform_server(tmp_path_factory):
    # The server's own complaints (a client that hung up mid-answer) go to a file, not into the
    # standard error that tests read.
    log = open(tmp_path_factory.mktemp("fake_platform") / "stderr.log", "w")  # noqa: SIM115
    proc = subprocess.Popen([sys.executable, str(FAKE_PLATFORM)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=log, text=True)
    line = proc.stdout.readline()
    assert line.startswith("PORT "), line
    yield Platform(int(line.split()[1]))
    proc.stdin.close()
    proc.wait(timeout=10)
    log.close()


@pytest.fixture
def platform(platform_server, monkeypatch, tmp_path):
    """The fake platform, reset, with the environment of a process inside its cluster."""
    platform_server.reset()
    for name in ENV:
        monkeypatch.delenv(name, raising=False)
    monkeypatch.setenv("IN_KVT_CLUSTER", "1")
    monkeypatch.setenv("KVT_DOMAIN", DOMAIN)
    monkeypatch.setenv("KVT_ENVOY_SERVICE_HOST", "127.0.0.1")
    monkeypatch.setenv("KVT_ENVOY_SERVICE_PORT_HTTP", str(platform_server.port))
    monkeypatch.setenv("KVT_CLI_HOME", str(tmp_path / "cli-home"))
    return platform_server


@pytest.fixture
def context(bindings, platform):
    """An authentication context whose requests carry TOKEN."""
    return bindings.AuthenticationContext.try_default(id_token=TOKEN)
