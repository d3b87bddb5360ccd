"""The locks of tokens.json in real surroundings: configuration folders whose tokens.json link to
one file, platforms sharing a folder while one authorisation server is slow, threads that all wait
for a sign-in the user denies, and a process forked while a hundred threads wait for the lock."""

import fcntl
import json
import os
import select
import subprocess
import sys
import threading
import time

import pytest
from sign_in_server import SignInServer
from test_sign_in_surroundings import CALL, THREADS_SIGNING_IN, browser, entry, run_bounded

__all__ = ["browser"]  # a fixture used here

EXPIRED = "2020-01-01T00:00:00Z"


@pytest.fixture
def servers():
    """Fake authorisation servers made by the test, each on a port of its own (so each has an auth
    URL, and an entry, of its own); all closed at the end."""
    made = []

    def make():
        made.append(SignInServer())
        return made[-1]

    yield make
    for s in made:
        s.close()


def configure(path, server):
    path.write_text(f"url: {server.base}/api\n")
    return path


def test_folders_linking_one_token_file_keep_every_sign_in(servers, browser, tmp_path):
    # Five configuration folders whose tokens.json link to one file; in each round five processes
    # sign in at once, each through its own folder against its own authorisation server, whose
    # answers come together, so that their writes overlap.
    shared = tmp_path / "shared"
    shared.mkdir()
    (shared / "tokens.json").write_text("{}")
    folders = []
    for i in range(5):
        folder = tmp_path / f"folder-{i}"
        folder.mkdir()
        (folder / "tokens.json").symlink_to(shared / "tokens.json")
        folders.append(folder)
    signed_in = []
    for _ in range(4):
        gate = threading.Barrier(len(folders))
        round_servers = [servers() for _ in folders]
        for server in round_servers:
            server.sign_in_delay = 0
            server.sign_in_gate = gate
        procs = [subprocess.Popen([sys.executable, "-c", CALL, str(configure(folder / "config.yaml", server))],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                  env={**os.environ, "KVT_CLI_HOME": str(folder)})
                 for folder, server in zip(folders, round_servers)]
        try:
            outputs = [p.communicate(timeout=60) for p in procs]
        finally:
            for p in procs:
                p.kill()
        assert all(out.endswith("done\n") for out, _ in outputs), outputs
        signed_in += [server.auth_url for server in round_servers]
        stored = json.loads((shared / "tokens.json").read_text())
        assert sorted(stored) == sorted(signed_in)  # every sign-in kept
        for server in round_servers:
            assert server.graphql_authorizations() == ["Bearer signed-in-1"]
    for folder in folders:
        assert folder.joinpath("tokens.json").is_symlink()
        assert sorted(p.name for p in folder.iterdir()) == ["config.yaml", "tokens.json"]


# The call of CALL, timed in the child: the time the call took, then "done".
TIMED_CALL = """
import sys, time
import kvt.core._bindings as b
ctx = b.AuthenticationContext.try_default(kvt_domain="d", config_path=sys.argv[1])
start = time.monotonic()
b.get_infra_profiles(authentication_context=ctx)
print("took", time.monotonic() - start)
print("done", flush=True)
"""

SLOW = 20.0  # seconds the slow server takes to answer a refresh: longer than the test runs


def test_a_slow_authorisation_server_holds_up_no_renewal_against_another(servers, browser, tmp_path):
    # Two platforms whose configurations share one folder, both stored sign-ins expired; the first
    # platform's authorisation server is slow to answer its renewal.
    slow, quick = servers(), servers()
    slow.refresh_delay = SLOW
    slow.refresh_tokens = {"refresh-slow"}
    quick.refresh_tokens = {"refresh-quick"}
    home = tmp_path / "home"
    home.mkdir()
    (home / "tokens.json").write_text(json.dumps({slow.auth_url: entry("stale", "refresh-slow", EXPIRED),
                                                  quick.auth_url: entry("stale", "refresh-quick", EXPIRED)}))
    env = {**os.environ, "KVT_CLI_HOME": str(home)}
    first = subprocess.Popen([sys.executable, "-c", CALL, str(configure(home / "slow.yaml", slow))],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    try:
        for _ in range(400):
            if slow.requests("/auth/oauth2/token"):
                break
            time.sleep(0.025)
        assert slow.requests("/auth/oauth2/token"), "the slow renewal never reached its server"
        out, err = run_bounded(TIMED_CALL, configure(home / "quick.yaml", quick), env=env)
    finally:
        first.kill()
        first.communicate()
    assert out.endswith("done\n"), (out, err)
    took = float(next(line for line in out.splitlines() if line.startswith("took ")).split()[1])
    assert took < SLOW / 2  # a bound, not a timing: the renewal waits for no other server
    assert quick.graphql_authorizations() == ["Bearer access-1"]
    assert json.loads((home / "tokens.json").read_text())[quick.auth_url]["access_token"] == "access-1"


def test_threads_waiting_for_a_sign_in_the_user_denies_end_with_it(servers, browser, tmp_path):
    server = servers()
    server.sign_in_delay = 1.0  # the user takes a moment in the browser, then refuses
    server.denies = True
    home = tmp_path / "home"
    home.mkdir()
    out, err = run_bounded(THREADS_SIGNING_IN, configure(home / "config.yaml", server), 3,
                           env={**os.environ, "KVT_CLI_HOME": str(home)})
    assert out.endswith("done\n"), (out, err)
    # One device authorization and one browser page: the threads that waited ended with the
    # denial, and every request went out without a token.
    assert len(server.requests("/auth/oauth2/device/code")) == 1
    assert browser.read_text().count("\n") == 1
    assert server.graphql_authorizations() == [None] * 3
    assert not (home / "tokens.json").exists()


# A hundred threads sharing one context, each renewing the expired sign-in, wait for the token
# file's lock, which the test holds; then the main thread forks. The child reports how many lock
# descriptors it has open (checked in the child, whichever process runs first); the parent's
# threads go on once the test lets the lock go (a line on standard input).
HUNDRED_WAITERS = """
import os, sys, threading, time
import kvt.core._bindings as b
ctx = b.AuthenticationContext.try_default(kvt_domain="d", config_path=sys.argv[1])
lock_path = sys.argv[2]
def lock_descriptors():
    found = 0
    for fd in os.listdir("/proc/self/fd"):
        try:
            found += os.readlink(f"/proc/self/fd/{fd}") == lock_path
        except OSError:
            pass
    return found
start = threading.Barrier(101)
def call():
    start.wait()
    b.get_infra_profiles(authentication_context=ctx)
threads = [threading.Thread(target=call) for _ in range(100)]
for t in threads:
    t.start()
start.wait()
while not lock_descriptors():
    time.sleep(0.01)
time.sleep(0.5)  # the other threads reach their wait too
pid = os.fork()
if pid == 0:
    os._exit(min(lock_descriptors(), 100))
_, status = os.waitpid(pid, 0)
print("child", os.waitstatus_to_exitcode(status), flush=True)
sys.stdin.readline()
for t in threads:
    t.join()
print("done", flush=True)
"""


def test_a_child_forked_while_a_hundred_threads_wait_keeps_no_lock_descriptor(servers, browser, tmp_path):
    server = servers()
    server.refresh_tokens = {"refresh-0"}
    home = tmp_path / "home"
    home.mkdir()
    (home / "tokens.json").write_text(json.dumps({server.auth_url: entry("stale", "refresh-0", EXPIRED)}))
    lock_path = home / "tokens.json.lock"
    # Another process holds the whole lock file, with both kinds of lock a writer of the file may
    # take (writers of other versions of this library may use whole-file flock locks).
    held = open(lock_path, "a")
    fcntl.lockf(held, fcntl.LOCK_EX)
    fcntl.flock(held, fcntl.LOCK_EX)
    proc = subprocess.Popen([sys.executable, "-c", HUNDRED_WAITERS, str(configure(home / "config.yaml", server)),
                             str(lock_path)], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, env={**os.environ, "KVT_CLI_HOME": str(home)}, start_new_session=True)
    try:
        with held:
            line = ""
            while not line.startswith("child"):
                ready, _, _ = select.select([proc.stdout], [], [], 60)
                assert ready, "the child's report never came"
                line = proc.stdout.readline()
                assert line, proc.stderr.read()
            assert server.graphql_authorizations() == []  # every thread still waits
        out, err = proc.communicate(input="go\n", timeout=60)
    finally:
        proc.kill()
    assert line == "child 0\n"
    assert out.endswith("done\n"), (out, err)
    # The waits ended once the lock was let go: one renewal, whose token every thread sends.
    assert len(server.requests("/auth/oauth2/token")) == 1
    assert server.graphql_authorizations() == ["Bearer access-1"] * 100
