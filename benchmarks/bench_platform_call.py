"""One whole platform call from Python (get_data_product_logs: a context, a runtime, a GraphQL POST
and the answer read) against the local fake platform, sequentially and from eight threads sharing
one context; against the same POST sent by Python's http.client over one kept-alive connection.
Rounds are interleaved; the garbage collector is on, then off.

Build with ./scripts/build, then:
    python3 -m pytest benchmarks/bench_platform_call.py -s
"""
import gc
import http.client
import json
import os
import subprocess
import sys
import threading
import time

import pytest
from conftest import ROOT

SERVER = os.path.join(ROOT, "components", "shared", "http", "testing", "fake_platform.py")


@pytest.fixture()
def server(monkeypatch):
    process = subprocess.Popen([sys.executable, SERVER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    port = int(process.stdout.readline().split()[1])
    for name, value in {"IN_KVT_CLUSTER": "1", "KVT_DOMAIN": "example.test", "KVT_ENVOY_SERVICE_HOST": "127.0.0.1",
                        "KVT_ENVOY_SERVICE_PORT_HTTP": str(port), "KVT_CLI_HOME": "/nonexistent"}.items():
        monkeypatch.setenv(name, value)
    yield port
    process.stdin.close()
    process.terminate()
    process.wait()


def test_platform_call(bindings, server):
    n = 200
    ctx = bindings.AuthenticationContext.try_default(id_token="t")
    ours = lambda: bindings.get_data_product_logs("sales/bench", authentication_context=ctx)  # noqa: E731
    body = None
    conn = http.client.HTTPConnection("127.0.0.1", server)

    def peer():
        nonlocal body
        conn.request("POST", "/graphql", body=body, headers={"Content-Type": "application/json",
                                                              "x-korvanta-token": "t", "Host": "kvt-api.example.test"})
        return json.loads(conn.getresponse().read())

    ours()
    body = json.dumps({"query": "query GetDataProductLogs ($fullName: String!, $debug: Boolean!) "
                                "{ dataProductLogs(fullName: $fullName, debug: $debug, includeFramework: true) }",
                       "operationName": "GetDataProductLogs", "variables": {"fullName": "sales/bench", "debug": False}})
    peer()

    def timed(f, threads=1):
        def run():
            for _ in range(n // threads):
                f()
        start = time.perf_counter()
        workers = [threading.Thread(target=run) for _ in range(threads)]
        for w in workers:
            w.start()
        for w in workers:
            w.join()
        return (time.perf_counter() - start) / n * 1e6

    for gc_on in (True, False):
        (gc.enable if gc_on else gc.disable)()
        rounds = [(timed(ours), timed(peer), timed(ours, threads=8)) for _ in range(3)]
        seq, ref, eight = (min(r[i] for r in rounds) for i in range(3))
        print(f"\nGC {'on' if gc_on else 'off'}: per call, ours {seq:.0f} us sequential, {eight:.0f} us with 8 threads; "
              f"http.client (Python {sys.version.split()[0]}) keep-alive {ref:.0f} us")
    gc.enable()
    conn.close()
