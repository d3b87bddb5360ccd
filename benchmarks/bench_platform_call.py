"""One whole platform call from Python (get_data_product_logs: a context, a runtime, a GraphQL POST
and the answer read), sequentially and from eight threads sharing one context; against the same
POST sent by Python's http.client over one kept-alive connection. The server is a bare loopback
server with a canned answer (in a process of its own), so that the client's cost shows rather
than the fake platform's GraphQL validation. Rounds are interleaved; the garbage collector is on,
then off.

Build with ./scripts/build, then:
    python3 -m pytest benchmarks/bench_platform_call.py -s
"""
import gc
import http.client
import json
import subprocess
import sys
import threading
import time

import pytest

CANNED_SERVER = r"""
import socket, threading
ANSWER = b'{"data":{"dataProductLogs":"x"}}'
REPLY = b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n%s" % (len(ANSWER), ANSWER)

def serve(conn):
    conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    buf = b""
    while True:
        while b"\r\n\r\n" not in buf:
            data = conn.recv(65536)
            if not data:
                return
            buf += data
        head, _, buf = buf.partition(b"\r\n\r\n")
        n = 0
        for line in head.split(b"\r\n"):
            if line.lower().startswith(b"content-length:"):
                n = int(line.split(b":")[1])
        while len(buf) < n:
            buf += conn.recv(65536)
        buf = buf[n:]
        conn.sendall(REPLY)

s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(64)
print("PORT", s.getsockname()[1], flush=True)
threading.Thread(target=lambda: (__import__("sys").stdin.read(), __import__("os")._exit(0)), daemon=True).start()
while True:
    c, _ = s.accept()
    threading.Thread(target=serve, args=(c,), daemon=True).start()
"""


@pytest.fixture()
def server(monkeypatch):
    process = subprocess.Popen([sys.executable, "-c", CANNED_SERVER], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               text=True)
    port = int(process.stdout.readline().split()[1])
    for name, value in {"IN_KVT_CLUSTER": "1", "KVT_DOMAIN": "example.test", "KVT_ENVOY_SERVICE_HOST": "127.0.0.1",
                        "KVT_ENVOY_SERVICE_PORT_HTTP": str(port), "KVT_CLI_HOME": "/nonexistent"}.items():
        monkeypatch.setenv(name, value)
    yield port
    process.stdin.close()
    process.wait()


BODY = json.dumps({"query": "query GetDataProductLogs ($fullName: String!, $debug: Boolean!) "
                            "{ dataProductLogs(fullName: $fullName, debug: $debug, includeFramework: true) }",
                   "operationName": "GetDataProductLogs", "variables": {"fullName": "sales/bench", "debug": False}})


def test_platform_call(bindings, server):
    n = 2000
    ctx = bindings.AuthenticationContext.try_default(id_token="t")
    ours = lambda: bindings.get_data_product_logs("sales/bench", authentication_context=ctx)  # noqa: E731
    connections = threading.local()

    def peer():
        # One kept-alive connection per thread.
        conn = getattr(connections, "conn", None)
        if conn is None:
            conn = connections.conn = http.client.HTTPConnection("127.0.0.1", server)
        conn.request("POST", "/graphql", body=BODY, headers={"Content-Type": "application/json",
                                                              "x-korvanta-token": "t", "Host": "kvt-api.example.test"})
        return json.loads(conn.getresponse().read())

    assert ours() == "x" and peer() == {"data": {"dataProductLogs": "x"}}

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
        rounds = [(timed(ours), timed(peer), timed(ours, threads=8), timed(peer, threads=8)) for _ in range(5)]
        seq, ref, eight, ref_eight = (min(r[i] for r in rounds) for i in range(4))
        print(f"\nGC {'on' if gc_on else 'off'}, per call: ours {seq:.0f} us sequential, {eight:.0f} us from 8 threads; "
              f"http.client (Python {sys.version.split()[0]}, one kept-alive connection per thread) {ref:.0f} us "
              f"sequential, {ref_eight:.0f} us from 8 threads")
    gc.enable()
