"""The sign-in in real surroundings: processes that refresh one expired sign-in together, a
tokens.json that holds an entry another tool wrote, files far larger than any real one, a server
that names what the browser opens, and Ctrl-C while another process holds the token file's lock."""

import fcntl
import json
import os
import pathlib
import subprocess
import sys
import time

import pytest
from child_process import peak_memory
from sign_in_server import SignInServer

FAKE_OPENER = pathlib.Path(__file__).parents[2] / "components/shared/http/testing/fake_opener.py"

# Variables that would give a context another way to sign requests than the token file.
ENV = ["IN_KVT_CLUSTER", "KVT_DOMAIN", "KVT_CLIENT_ID", "KVT_CLIENT_SECRET", "KVT_TOKEN_URL", "KVT_TOKEN",
       "KVT_JUPYTER_AUTH_URL", "KVT_ENVOY_SERVICE_HOST", "KVT_ENVOY_SERVICE_PORT_HTTP", "SINGLE_DOMAIN_ENABLED",
       "KVT_CLI_HOME"]

# One platform call with the default context of the configuration named on the command line.
CALL = """
import sys
import kvt.core._bindings as b
ctx = b.AuthenticationContext.try_default(kvt_domain="d", config_path=sys.argv[1])
try:
    b.get_infra_profiles(authentication_context=ctx)
except Exception as e:
    print("failed:", e)
print("done", flush=True)
"""


@pytest.fixture
def server():
    s = SignInServer()
    yield s
    s.close()


@pytest.fixture
def user(server, tmp_path, monkeypatch):
    """A user whose configuration points at the server, with a stand-in browser that records what
    it was asked to open and visits nothing. The environment is set for this process and returned
    for child processes."""
    home = tmp_path / "cli-home"
    home.mkdir()
    (home / "config.yaml").write_text(f"url: {server.base}/api\n")
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    for name in ("open", "xdg-open"):
        (bin_dir / name).symlink_to(FAKE_OPENER)
    for name in ENV:
        monkeypatch.delenv(name, raising=False)
    monkeypatch.setenv("KVT_CLI_HOME", str(home))
    monkeypatch.setenv("PATH", f"{bin_dir}:{os.environ['PATH']}")
    monkeypatch.setenv("KVT_FAKE_OPENER_LOG", str(tmp_path / "opened"))
    monkeypatch.setenv("KVT_FAKE_OPENER_VISIT", "0")
    return home


def entry(access, refresh=None, expiry="2999-01-01T00:00:00Z"):
    out = {"access_token": access, "token_type": "bearer"}
    if refresh:
        out["refresh_token"] = refresh
    if expiry:
        out["expiry"] = expiry
    return out


def call_with_default_context(user):
    """The call in a child process: this process serves the sign-in server's threads meanwhile."""
    done = subprocess.run([sys.executable, "-c", CALL, str(user / "config.yaml")], capture_output=True, text=True,
                          timeout=60)
    assert done.stdout.endswith("done\n"), (done.stdout, done.stderr)


def test_two_processes_refreshing_one_expired_sign_in_both_use_the_renewal(server, user):
    # Refresh tokens work once; each refresh waits a while for the other process's, so that on a
    # client without the lock both exchanges overlap and one is refused.
    server.refresh_tokens = {"refresh-0"}
    server.overlap_wait = 2.0
    (user / "tokens.json").write_text(json.dumps({server.auth_url: entry("stale", "refresh-0", "2020-01-01T00:00:00Z")}))
    procs = [subprocess.Popen([sys.executable, "-c", CALL, str(user / "config.yaml")], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True) for _ in range(2)]
    try:
        outputs = [p.communicate(timeout=60) for p in procs]
    finally:
        for p in procs:
            p.kill()
    assert all(out.endswith("done\n") for out, _ in outputs), outputs
    # One exchange, and both requests carry its token: neither process signed in anew.
    assert server.graphql_authorizations() == ["Bearer access-1"] * 2
    assert len(server.requests("/auth/oauth2/token")) == 1
    assert server.requests("/auth/oauth2/device/code") == []
    stored = json.loads((user / "tokens.json").read_text())
    assert stored[server.auth_url]["access_token"] == "access-1"


# An entry another tool wrote in its own form (expiry as a number), with its own spacing.
STAGING = '{"access_token": "staging-token", "token_type": "bearer", "expiry": 1700000000}'


@pytest.mark.parametrize("prod, used", [
    (entry("prod-token", "prod-refresh"), "Bearer prod-token"),
    (entry("prod-token", "prod-refresh", "2020-01-01T00:00:00Z"), "Bearer access-1"),  # renewed first
], ids=["valid", "expired"])
def test_an_unreadable_entry_costs_no_other_entry_and_is_written_back(server, user, prod, used):
    server.refresh_tokens = {"prod-refresh"}
    tokens = user / "tokens.json"
    tokens.write_text('{"staging" : ' + STAGING + ', ' + json.dumps(server.auth_url) + ': ' + json.dumps(prod) + '}')
    call_with_default_context(user)
    assert server.graphql_authorizations() == [used]
    assert server.requests("/auth/oauth2/device/code") == []  # no interactive sign-in
    text = tokens.read_text()
    assert '"staging":' + STAGING in text, text
    assert json.loads(text)[server.auth_url]["access_token"] == used.removeprefix("Bearer ")
    assert not (user / "tokens.json.unreadable").exists()


SIZE = 256 << 20  # far above the 4 MiB bound, and far above what the call takes otherwise

SIZED_CALL = """
import os, pathlib
import kvt.core._bindings as b
def call(name):
    home = pathlib.Path(os.environ["SIZED_HOMES"]) / name
    os.environ["KVT_CLI_HOME"] = str(home)
    ctx = b.AuthenticationContext.try_default(kvt_domain="d", api_url="http://127.0.0.1:9/api",
                                              config_path=str(home / "config.yaml"))
    try:
        b.get_infra_profiles(authentication_context=ctx)
    except Exception:
        pass  # nothing answers at the configured address: the reading of the files is what counts
warm_up, subject = "small", "large"
"""


@pytest.mark.parametrize("name", ["tokens.json", "config.yaml"])
def test_a_file_far_larger_than_any_real_one_is_refused_unread(monkeypatch, tmp_path, name):
    for home_name in ("small", "large"):
        home = tmp_path / home_name
        home.mkdir()
        (home / "config.yaml").write_text("url: http://127.0.0.1:9/api\n")
        (home / "tokens.json").write_text(json.dumps({"http://127.0.0.1:9/auth": entry("t")}))
    with open(tmp_path / "large" / name, "r+b") as f:
        f.truncate(SIZE)  # sparse: costs no disk
    for var in ENV:
        monkeypatch.delenv(var, raising=False)
    monkeypatch.setenv("SIZED_HOMES", str(tmp_path))
    monkeypatch.setenv("PATH", "/nonexistent")  # no browser is started, whatever happens
    peak, outcome = peak_memory(SIZED_CALL)
    assert outcome == "ok"
    assert peak < SIZE // 8, peak
    assert os.path.getsize(tmp_path / "large" / name) == SIZE  # left as it was


@pytest.mark.parametrize("uri, opened", [
    ("https://example.test/activate?code=1", "https://example.test/activate?code=1"),
    ("HTTP://Example.TEST:80/verify", "http://example.test/verify"),  # opened in its parsed form
    ("--help", None),
    ("-https://example.test/", None),
    ("file:///etc/passwd", None),
    ("/usr/bin/id", None),
    ("smb://host/x.app", None),
    ("javascript:alert(1)", None),
    ("https://", None),
    ("", None),
])
def test_only_a_web_address_reaches_the_opener(server, user, tmp_path, uri, opened):
    server.verification_uri = uri
    call_with_default_context(user)
    log = tmp_path / "opened"
    if opened is None:
        # The browser step failed: the sign-in ended before its first poll.
        assert server.requests("/auth/oauth2/device/token") == []
        assert not log.exists()
    else:
        assert len(server.requests("/auth/oauth2/device/token")) == 1
        for _ in range(400):  # the opener runs on its own: wait for its record
            if log.exists() and log.read_text().endswith("\n"):
                break
            time.sleep(0.025)
        assert log.read_text().split(" ", 1)[1] == opened + "\n"
    # Either way the sign-in failed and the request went out without a token.
    assert server.graphql_authorizations() == [None]


# Another process holds the lock; a second thread of the child counts while the call waits, then
# sends Ctrl-C to its own process. The child prints how far the thread got and how long the
# KeyboardInterrupt took to arrive.
LOCK_WAIT = """
import os, signal, sys, threading, time
signal.signal(signal.SIGINT, signal.default_int_handler)
import kvt.core._bindings as b
ctx = b.AuthenticationContext.try_default(kvt_domain="d", config_path=sys.argv[1])
calling = threading.Event()
ticks, sent = [0], []
def other():
    calling.wait()
    end = time.monotonic() + 0.5
    while time.monotonic() < end:
        ticks[0] += 1
        time.sleep(0.005)
    sent.append(time.monotonic())
    os.kill(os.getpid(), signal.SIGINT)
threading.Thread(target=other, daemon=True).start()
calling.set()
try:
    b.get_infra_profiles(authentication_context=ctx)
    print("returned", flush=True)
except KeyboardInterrupt:
    print("interrupted", ticks[0], time.monotonic() - sent[0], flush=True)
"""


def test_ctrl_c_ends_the_wait_for_the_token_file_lock_while_other_threads_run(server, user):
    (user / "tokens.json").write_text(json.dumps({server.auth_url: entry("valid")}))
    with open(user / "tokens.json.lock", "a") as held:
        fcntl.flock(held, fcntl.LOCK_EX)
        proc = subprocess.Popen([sys.executable, "-c", LOCK_WAIT, str(user / "config.yaml")], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        try:
            out, err = proc.communicate(timeout=30)
        finally:
            proc.kill()
    words = out.splitlines()[-1].split() if out else []  # after the module's load line
    assert words[:1] == ["interrupted"], (out, err)
    ticks, delay = int(words[1]), float(words[2])
    assert ticks > 10  # the other thread ran while the call waited
    assert delay < 2.0  # a bound, not a timing: the wait pauses 50 ms between its checks
    assert server.graphql_authorizations() == []  # the call never got past the lock
