"""Platform calls in threads: a call waiting on the network lets the process's other Python threads
run, calls of several threads through one shared context wait together instead of one after the
other, and Ctrl-C reaches the main thread while a worker thread waits. Times are measured inside a
child process and compared as ratios or generous bounds."""

import json
import os
import signal
import subprocess
import sys
import time

import pytest

from platform_support import ENV

PRELUDE = """
import json, signal, sys, threading, time
signal.signal(signal.SIGINT, signal.default_int_handler)
import kvt.core._bindings as b
kind, base = sys.argv[1], sys.argv[2]
if kind == "client credentials":
    # Stale at once: every call fetches a token too, concurrently with the other threads.
    ctx = b.AuthenticationContext.try_client_credentials(
        "id", "secret", kvt_domain="example.test", api_url=base, token_url=base + "/token?expires_in=0")
else:
    ctx = b.AuthenticationContext.try_default(id_token="t")

def call():
    return b.get_data_product_logs("sales/slow", authentication_context=ctx)
"""

TOGETHER = PRELUDE + """
start = time.monotonic()
assert call() == "slow"
one = time.monotonic() - start
results = []
threads = [threading.Thread(target=lambda: results.append(call())) for _ in range(8)]
start = time.monotonic()
for t in threads:
    t.start()
for t in threads:
    t.join()
eight = time.monotonic() - start
print(json.dumps({"one": one, "eight": eight, "results": results}))
"""

REUSE = PRELUDE + """
def calls():
    for _ in range(10):
        call()
threads = [threading.Thread(target=calls) for _ in range(8)]
for t in threads:
    t.start()
for t in threads:
    t.join()
print(json.dumps(None))
"""

RUNNING = PRELUDE + """
import os
if sys.argv[3] == "promise polling":
    # The events come back at once without the promise: the call pauses before it asks again.
    target = lambda: b.dp_promise_status("orders", "p", timeout_secs=600, authentication_context=ctx)
else:
    target = call
worker = threading.Thread(target=target, daemon=True)
start = time.monotonic()
stamps = [start]
worker.start()
while worker.is_alive() and time.monotonic() - start < 1.5:
    time.sleep(0.01)
    stamps.append(time.monotonic())
window = time.monotonic() - start
print(json.dumps({"window": window, "longest_pause": max(b - a for a, b in zip(stamps, stamps[1:]))}), flush=True)
os._exit(0)
"""

INTERRUPTED = PRELUDE + """
worker = threading.Thread(target=call, daemon=True)
worker.start()
try:
    worker.join()
    print("joined", flush=True)
except KeyboardInterrupt:
    print("interrupted", time.monotonic(), flush=True)
import os
os._exit(0)
"""


AT_EXIT = PRELUDE + """
if sys.argv[3] == "promise polling":
    target = lambda: b.dp_promise_status("orders", "p", timeout_secs=600, authentication_context=ctx)
else:
    target = call
threading.Thread(target=target, daemon=True).start()
time.sleep(0.3)
print("main thread ends", flush=True)
"""


def child_env(platform, kind):
    env = {k: v for k, v in os.environ.items() if k not in ENV}
    if kind == "in cluster":
        env.update(IN_KVT_CLUSTER="1", KVT_DOMAIN="example.test", KVT_ENVOY_SERVICE_HOST="127.0.0.1",
                   KVT_ENVOY_SERVICE_PORT_HTTP=str(platform.port))
    env["KVT_CLI_HOME"] = "/nonexistent-kvt-home"
    return env


def run(platform, script, kind, *args):
    done = subprocess.run([sys.executable, "-c", script, kind, platform.base, *args], capture_output=True, text=True,
                          env=child_env(platform, kind), timeout=120)
    assert done.returncode == 0, done.stderr[-3000:]
    return json.loads(done.stdout.splitlines()[-1])


def slow_graphql(platform, seconds):
    platform.graphql(hold=seconds, body={"data": {"dataProductLogs": "slow"}})


@pytest.mark.parametrize("kind", ["in cluster", "client credentials"])
def test_threads_sharing_one_context_wait_together(platform, kind):
    slow_graphql(platform, 1)
    outcome = run(platform, TOGETHER, kind)
    assert outcome["results"] == ["slow"] * 8
    # One after the other they would take eight times one call.
    assert outcome["eight"] < 3 * outcome["one"], outcome


def test_threads_sharing_one_context_keep_their_connections(platform):
    platform.graphql(body={"data": {"dataProductLogs": "slow"}})
    run(platform, REUSE, "in cluster")
    # Eighty calls, at most eight at a time: about one connection per thread, kept between its calls
    # (a call may open another while a thread still hands its connection back), not one per call.
    assert json.loads(platform.control("/_connections"))["count"] <= 2 * 8


@pytest.mark.parametrize("waiting", ["graphql", "promise polling"])
def test_other_threads_run_while_a_call_waits(platform, waiting):
    slow_graphql(platform, 3)
    outcome = run(platform, RUNNING, "in cluster", waiting)
    # The main thread's 10 ms naps go on while the worker's call waits on the server or pauses.
    assert outcome["longest_pause"] < outcome["window"] / 4, outcome


@pytest.mark.parametrize("waiting", ["graphql", "promise polling"])
def test_a_daemon_thread_waiting_in_a_call_lets_the_process_end(platform, waiting):
    # The interpreter ends while the call waits without its lock: the thread is ended when it asks
    # for the lock back, and the process exits normally instead of aborting.
    slow_graphql(platform, 10)
    for _ in range(3):
        done = subprocess.run([sys.executable, "-c", AT_EXIT, "in cluster", platform.base, waiting],
                              capture_output=True, text=True, env=child_env(platform, "in cluster"), timeout=60)
        assert (done.returncode, done.stdout.splitlines()[-1], done.stderr) == (0, "main thread ends", "")


def test_ctrl_c_reaches_the_main_thread_while_a_worker_waits(platform):
    slow_graphql(platform, 20)
    proc = subprocess.Popen([sys.executable, "-c", INTERRUPTED, "in cluster", platform.base], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, env=child_env(platform, "in cluster"))
    try:
        for _ in range(400):
            if any(r["path"].startswith("/graphql") for r in platform.requests()):
                break
            time.sleep(0.05)
        else:
            pytest.fail("the worker's call never reached the server")
        time.sleep(0.2)
        sent = time.monotonic()  # the same clock as the child's, system-wide
        proc.send_signal(signal.SIGINT)
        out, err = proc.communicate(timeout=30)
    finally:
        proc.kill()
    word, _, when = out.strip().splitlines()[-1].partition(" ")
    assert word == "interrupted", (out, err)
    # Held for 20 s by the server: only a main thread that runs meanwhile sees the signal this soon.
    assert float(when) - sent < 1.0, float(when) - sent
