"""Workers made by fork after the parent has talked to the platform: each child opens connections of
its own (it never sends on, nor closes, one it inherited), so every child gets the answer to its own
request and the parent's connections keep working. The context is made before the fork, as a
worker pool's initialiser or a module-level global would make it."""

import json
import os
import subprocess
import sys

import pytest

from platform_support import ENV, header

PRELUDE = """
import json, os, sys
import kvt.core._bindings as b

def own_ports():
    # The local TCP ports of this process's sockets (its pooled connections, inherited ones too).
    inodes = set()
    for fd in os.listdir("/proc/self/fd"):
        try:
            link = os.readlink(f"/proc/self/fd/{fd}")
        except OSError:
            continue
        if link.startswith("socket:["):
            inodes.add(link[8:-1])
    ports = set()
    with open("/proc/self/net/tcp") as f:
        for line in f.readlines()[1:]:
            fields = line.split()
            if fields[9] in inodes:
                ports.add(int(fields[1].split(":")[1], 16))
    return ports

kind, base = sys.argv[1], sys.argv[2]
if kind == "client credentials":
    # A token that is stale at once: every call asks the token endpoint first.
    ctx = b.AuthenticationContext.try_client_credentials(
        "id", "secret", kvt_domain="example.test", api_url=base,
        token_url=base + "/token?per_connection=1&expires_in=0")
else:
    ctx = b.AuthenticationContext.try_default(id_token="t")

def logs(name):
    return b.get_data_product_logs("sales/" + name, authentication_context=ctx)

# The parent's own call leaves pooled connections for the children to inherit.
logs("parent")
parent_ports = own_ports()
"""

FORKS = PRELUDE + """
children = []
for i in range(4):
    r, w = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(r)
        try:
            out = {"logs": logs(f"child-{i}"), "ports": sorted(own_ports() - parent_ports)}
        except BaseException as e:
            out = {"error": f"{type(e).__name__}: {e}"}
        os.write(w, json.dumps(out).encode())
        os._exit(0)
    os.close(w)
    children.append((pid, r))
results = []
for pid, r in children:
    with os.fdopen(r) as f:
        results.append(json.loads(f.read() or '{"error": "no answer"}'))
    os.waitpid(pid, 0)
print(json.dumps({"parent_ports": sorted(parent_ports), "children": results, "after": logs("parent-again")}))
"""

POOL = PRELUDE + """
import multiprocessing

def work(i):
    return {"logs": logs(f"child-{i}"), "ports": sorted(own_ports() - parent_ports)}

with multiprocessing.get_context("fork").Pool(4) as pool:
    results = pool.map_async(work, range(8)).get(timeout=60)
print(json.dumps({"parent_ports": sorted(parent_ports), "children": results, "after": logs("parent-again")}))
"""


def expected_logs(name):
    return f"logs of sales/{name} debug=false framework=true\n\u00e9t\u00e9"


def run_workers(platform, script, kind):
    env = {k: v for k, v in os.environ.items() if k not in ENV}
    if kind == "in cluster":
        env.update(IN_KVT_CLUSTER="1", KVT_DOMAIN="example.test", KVT_ENVOY_SERVICE_HOST="127.0.0.1",
                   KVT_ENVOY_SERVICE_PORT_HTTP=str(platform.port))
    env["KVT_CLI_HOME"] = "/nonexistent-kvt-home"
    # A child that hangs on an inherited connection fails the test here instead of hanging it.
    done = subprocess.run([sys.executable, "-c", script, kind, platform.base], capture_output=True, text=True,
                          env=env, timeout=90)
    assert done.returncode == 0, done.stderr[-3000:]
    return json.loads(done.stdout.splitlines()[-1])


def logged_name(request):
    try:
        return json.loads(request["body"])["variables"]["fullName"]
    except (ValueError, KeyError, TypeError):
        return None


def check_each_child_used_its_own_connections(platform, outcome, children):
    parent_ports = set(outcome["parent_ports"])
    assert outcome["after"] == expected_logs("parent-again")
    assert [c.get("logs", c.get("error")) for c in outcome["children"]] == [expected_logs(f"child-{i}")
                                                                          for i in range(children)]
    requests = platform.requests()
    tokens = {r["port"]: r for r in requests if r["path"].startswith("/token")}
    for i, child in enumerate(outcome["children"]):
        own = set(child["ports"])
        asked = [r for r in requests if logged_name(r) == f"sales/child-{i}"]
        assert len(asked) == 1, asked
        # Sent on a connection the child opened, not on one it inherited from the parent.
        assert asked[0]["port"] in own and asked[0]["port"] not in parent_ports, (asked[0]["port"], own, parent_ports)
        bearer = header(asked[0], "Authorization")
        if tokens:
            # The token the request carries was given on the child's own connection to the token endpoint.
            port = int(bearer.rsplit("-", 1)[1])
            assert port in own and port in tokens, (bearer, own)


KINDS = ["in cluster", "client credentials"]


@pytest.mark.parametrize("kind", KINDS)
def test_forked_children_each_get_their_own_answer(platform, kind):
    outcome = run_workers(platform, FORKS, kind)
    check_each_child_used_its_own_connections(platform, outcome, 4)


@pytest.mark.parametrize("kind", KINDS)
def test_fork_pool_workers_each_get_their_own_answer(platform, kind):
    outcome = run_workers(platform, POOL, kind)
    check_each_child_used_its_own_connections(platform, outcome, 8)
