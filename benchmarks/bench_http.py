"""The platform client's hot spots, measured in C++ through a private extension (benchmarks/hooks):

- reading a cached token (every request does it) against a mutex-guarded and an
  std::atomic<std::shared_ptr> cache;
- starting and shutting down the per-call runtime (every platform call does it);
- 1 000 sequential GraphQL requests through one client against the local fake platform server,
  each on its own runtime, counting the connections the server accepted; against the same
  requests sent by Python's http.client over one kept-alive connection.

Build with ./scripts/build, then:
    python3 -m pytest benchmarks/bench_http.py -s
"""
import http.client
import json
import os
import subprocess
import sys
import time
import urllib.request

import pytest
from conftest import ROOT, load_hook

SERVER = os.path.join(ROOT, "components", "shared", "http", "testing", "fake_platform.py")
BODY = json.dumps({"query": "query Ping { ping }", "operationName": "Ping", "variables": None})


@pytest.fixture(scope="module")
def hooks():
    return load_hook("_http_bench")


@pytest.fixture()
def server():
    process = subprocess.Popen([sys.executable, SERVER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    port = int(process.stdout.readline().split()[1])
    yield port
    process.stdin.close()
    process.terminate()
    process.wait()


def control(port, path):
    with urllib.request.urlopen(f"http://127.0.0.1:{port}{path}") as answer:
        return json.loads(answer.read() or b"null") if path != "/_reset" else None


def test_cached_token_read(hooks):
    n = 10_000_000
    rounds = [(hooks.cached_token(n), hooks.mutex_cache(n), hooks.atomic_shared_ptr(n)) for _ in range(3)]
    ours, mutex, atomic = (min(r[i] for r in rounds) for i in range(3))
    print(f"\ncached token read: ours {ours:.1f} ns, mutex {mutex:.1f} ns, atomic<shared_ptr> {atomic:.1f} ns")


def test_runtime_start(hooks):
    ns = min(hooks.runtime_start(100_000) for _ in range(3))
    print(f"\nper-call runtime start and shutdown: {ns / 1000:.2f} us")


def test_sequential_graphql_reuses_one_connection(hooks, server):
    n = 1000
    url = f"http://127.0.0.1:{server}/graphql"
    control(server, "/_reset")
    ours = hooks.graphql_sequential(url, n)
    # The client's requests and the control request that asks for the count.
    connections = control(server, "/_connections")["count"]

    control(server, "/_reset")
    start = time.perf_counter()
    conn = http.client.HTTPConnection("127.0.0.1", server)
    for _ in range(n):
        conn.request("POST", "/graphql", body=BODY, headers={"Content-Type": "application/json", "x-korvanta-token": "b"})
        answer = conn.getresponse()
        assert json.loads(answer.read()) == {"data": {"ping": "pong"}}
    conn.close()
    peer = time.perf_counter() - start
    print(f"\n{n} sequential GraphQL requests: ours {ours * 1000:.0f} ms ({connections - 1} connection), "
          f"http.client keep-alive {peer * 1000:.0f} ms")
    assert connections == 2
