"""The sign-in in real surroundings: processes that refresh one expired sign-in together, a
tokens.json that holds an entry another tool wrote, files far larger than any real one, a server
that names what the browser opens, Ctrl-C while another process holds the token file's lock, a
worker pool forked during a renewal, a token file that is only read, linked, or another user's,
threads that all need a sign-in at once, and entries the user is told cannot be read."""

import fcntl
import json
import os
import pathlib
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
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
def browser(tmp_path, monkeypatch):
    """A stand-in browser that records what it was asked to open and visits nothing, and an
    environment without any other way to sign requests; returns the record's path."""
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    for name in ("open", "xdg-open"):
        (bin_dir / name).symlink_to(FAKE_OPENER)
    for name in ENV:
        monkeypatch.delenv(name, raising=False)
    monkeypatch.setenv("PATH", f"{bin_dir}:{os.environ['PATH']}")
    monkeypatch.setenv("KVT_FAKE_OPENER_LOG", str(tmp_path / "opened"))
    monkeypatch.setenv("KVT_FAKE_OPENER_VISIT", "0")
    return tmp_path / "opened"


@pytest.fixture
def user(server, browser, tmp_path, monkeypatch):
    """A user whose configuration points at the server, with the stand-in browser. The environment
    is set for this process and returned for child processes."""
    home = tmp_path / "cli-home"
    home.mkdir()
    (home / "config.yaml").write_text(f"url: {server.base}/api\n")
    monkeypatch.setenv("KVT_CLI_HOME", str(home))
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
    original = '{"staging" : ' + STAGING + ', ' + json.dumps(server.auth_url) + ': ' + json.dumps(prod) + '}'
    tokens.write_text(original)
    call_with_default_context(user)
    assert server.graphql_authorizations() == [used]
    assert server.requests("/auth/oauth2/device/code") == []  # no interactive sign-in
    text = tokens.read_text()
    if used == "Bearer prod-token":
        assert text == original  # only read: not written at all
    else:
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
    # An expired entry: its renewal needs the lock (a valid one is only read, without it).
    server.refresh_tokens = {"refresh-0"}
    (user / "tokens.json").write_text(json.dumps({server.auth_url: entry("stale", "refresh-0", "2020-01-01T00:00:00Z")}))
    with open(user / "tokens.json.lock", "a") as held:
        fcntl.lockf(held, fcntl.LOCK_EX)  # the whole lock file: every lock of the token file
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


def run_bounded(code, *args, timeout=60, **kwargs):
    """Runs `code` in a child interpreter in a session of its own, so that the processes it forks
    end with it; fails the test when they are not all done within `timeout` seconds."""
    proc = subprocess.Popen([sys.executable, "-c", code, *map(str, args)], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, start_new_session=True, **kwargs)
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        out, err = proc.communicate()
        pytest.fail(f"still running after {timeout} s: {out!r} {err[-2000:]!r}")
    return out, err


# A thread renews the expired sign-in (the token endpoint takes 3 s to answer) while the main
# thread forks a worker pool whose worker calls with the inherited context.
FORK_DURING_RENEWAL = """
import multiprocessing, sys, threading, time
import kvt.core._bindings as b
ctx = b.AuthenticationContext.try_default(kvt_domain="d", config_path=sys.argv[1])
def call(_=None):
    b.get_infra_profiles(authentication_context=ctx)
    return "ok"
renewing = threading.Thread(target=call)
renewing.start()
time.sleep(1)  # the renewal now holds the token file's lock
with multiprocessing.get_context("fork").Pool(2) as pool:
    print("worker", pool.apply(call), flush=True)
renewing.join()
print("done", flush=True)
"""


def test_a_pool_forked_during_a_renewal_neither_hangs_nor_holds_the_lock(server, user):
    server.refresh_tokens = {"refresh-0"}
    server.refresh_delay = 3.0
    (user / "tokens.json").write_text(json.dumps({server.auth_url: entry("stale", "refresh-0", "2020-01-01T00:00:00Z")}))
    out, err = run_bounded(FORK_DURING_RENEWAL, user / "config.yaml")
    assert out.endswith("worker ok\ndone\n"), (out, err)
    # One renewal, whose token both the thread and the worker (after waiting for it) send.
    assert server.graphql_authorizations() == ["Bearer access-1"] * 2
    assert len(server.requests("/auth/oauth2/token")) == 1


NOBODY = 65534

# The call of CALL made as another user (os.setuid in the child, once its modules are loaded: the
# interpreter itself lies in root's folder), with the configuration directory as its home.
CALL_AS = """
import os, sys
import kvt.core._bindings as b
b.AuthenticationContext
uid = int(sys.argv[2])
if uid:
    os.setgroups([])
    os.setgid(uid)
    os.setuid(uid)
""" + CALL


@pytest.fixture
def other_users_home():
    """A configuration directory outside pytest's private temporary folder, so that another user
    can reach it; its owner is up to the test."""
    top = tempfile.mkdtemp(prefix="kvt-user-")
    os.chmod(top, 0o755)
    yield pathlib.Path(top)
    shutil.rmtree(top)


def chown_tree(path, uid):
    for p in [path, *path.rglob("*")]:
        os.lchown(p, uid, uid)


def users_home(user, top, tokens=None, owner=None):
    """The user's configuration copied to `top`/home, with `tokens` (a map) as its tokens.json
    (mode 0600), all of it given to `owner` when one is named."""
    home = top / "home"
    shutil.copytree(user, home)
    if tokens is not None:
        (home / "tokens.json").write_text(json.dumps(tokens))
        (home / "tokens.json").chmod(0o600)
    if owner is not None:
        chown_tree(home, owner)
    return home


def home_env(home):
    """The environment of a call with `home` as its configuration directory and home (sudo -E)."""
    return {**os.environ, "KVT_CLI_HOME": str(home), "HOME": str(home)}


@pytest.mark.parametrize("directory", ["writable", "read-only"])
def test_a_valid_stored_token_is_used_and_the_file_left_as_it_was(server, user, other_users_home, directory):
    # Read-only: the user's own configuration directory without write permission (a mounted
    # secret), the call made as that user.
    uid = NOBODY if directory == "read-only" else 0
    home = users_home(user, other_users_home, {server.auth_url: entry("valid", "refresh-0")}, uid or None)
    if directory == "read-only":
        home.chmod(0o500)
    tokens = home / "tokens.json"
    before = tokens.stat()
    out, err = run_bounded(CALL_AS, home / "config.yaml", uid, env=home_env(home))
    assert out.endswith("done\n"), (out, err)
    assert server.graphql_authorizations() == ["Bearer valid"]
    assert server.requests("/auth/oauth2/device/code") == []
    after = tokens.stat()
    assert (after.st_ino, after.st_mtime_ns) == (before.st_ino, before.st_mtime_ns)  # not rewritten
    assert sorted(p.name for p in home.iterdir()) == ["config.yaml", "tokens.json"]  # no lock file either


def test_a_renewal_writes_through_a_linked_token_file(server, user, tmp_path):
    # tokens.json a relative link into another folder, as a mounted and rotated secret has it.
    secrets = tmp_path / "secrets"
    secrets.mkdir()
    (secrets / "tokens.json").write_text(json.dumps({server.auth_url: entry("stale", "refresh-0", "2020-01-01T00:00:00Z")}))
    (user / "tokens.json").symlink_to("../secrets/tokens.json")
    server.refresh_tokens = {"refresh-0"}
    call_with_default_context(user)
    assert server.graphql_authorizations() == ["Bearer access-1"]
    assert os.readlink(user / "tokens.json") == "../secrets/tokens.json"
    assert json.loads((secrets / "tokens.json").read_text())[server.auth_url]["access_token"] == "access-1"
    assert stat.S_IMODE((secrets / "tokens.json").stat().st_mode) == 0o600
    # No temporary file left; the lock file lies beside the file replaced, not beside the link.
    assert sorted(p.name for p in secrets.iterdir()) == ["tokens.json", "tokens.json.lock"]
    assert sorted(p.name for p in user.iterdir()) == ["config.yaml", "tokens.json"]


USER = 4321


def test_a_renewal_as_root_leaves_the_users_file_usable_by_the_user(server, user, other_users_home):
    # The user's configuration, renewed once by a run as root with the user's HOME (sudo -E), then
    # by the user: lifetimes of 5 s are stored already expired, so the user's call renews too,
    # which takes the lock and writes the file.
    server.refresh_tokens = {"refresh-0"}
    server.expires_in = 5
    home = users_home(user, other_users_home, {server.auth_url: entry("stale", "refresh-0", "2020-01-01T00:00:00Z")},
                      USER)
    tokens = home / "tokens.json"
    for uid in [0, USER]:
        out, err = run_bounded(CALL_AS, home / "config.yaml", uid, env=home_env(home))
        assert out.endswith("done\n"), (out, err)
    assert server.graphql_authorizations() == ["Bearer access-1", "Bearer access-2"]
    assert server.requests("/auth/oauth2/device/code") == []
    for p in home.iterdir():
        assert (p.name, p.stat().st_uid, p.stat().st_gid) == (p.name, USER, USER)
    assert stat.S_IMODE(tokens.stat().st_mode) == 0o600
    assert json.loads(tokens.read_text())[server.auth_url]["access_token"] == "access-2"


# Threads (as many as the second argument says) sharing one context with no stored sign-in, all
# calling at once.
THREADS_SIGNING_IN = """
import sys, threading
import kvt.core._bindings as b
ctx = b.AuthenticationContext.try_default(kvt_domain="d", config_path=sys.argv[1])
count = int(sys.argv[2])
start = threading.Barrier(count)
def call():
    start.wait()
    b.get_infra_profiles(authentication_context=ctx)
threads = [threading.Thread(target=call) for _ in range(count)]
for t in threads:
    t.start()
for t in threads:
    t.join()
print("done", flush=True)
"""


def test_threads_needing_a_sign_in_at_once_share_one(server, user, tmp_path):
    server.sign_in_delay = 1.0  # the user takes a moment in the browser
    out, err = run_bounded(THREADS_SIGNING_IN, user / "config.yaml", 8)
    assert out.endswith("done\n"), (out, err)
    assert len(server.requests("/auth/oauth2/device/code")) == 1
    assert (tmp_path / "opened").read_text().count("\n") == 1  # one browser page
    assert server.graphql_authorizations() == ["Bearer signed-in-1"] * 8
    assert json.loads((user / "tokens.json").read_text())[server.auth_url]["access_token"] == "signed-in-1"


# Two calls, each with a context of its own, so that each reads the token file afresh.
TWO_CALLS = """
import sys
import kvt.core._bindings as b
for _ in range(2):
    ctx = b.AuthenticationContext.try_default(kvt_domain="d", config_path=sys.argv[1])
    b.get_infra_profiles(authentication_context=ctx)
print("done", flush=True)
"""

BROKEN = {"access_token": "SECRET-TOKEN", "token_type": "bearer"}


@pytest.mark.parametrize("content, warned", [
    ({"{auth}": {**BROKEN, "expiry": "2030-01-01T00:00:00"}}, ["{auth}"]),  # no offset
    ({"{auth}": {**BROKEN, "expiry": "9999-12-31T23:59:59Z"}}, ["{auth}"]),
    ({"{auth}": {"access_token": "SECRET-TOKEN"}, "other": {**BROKEN, "expiry": 1}}, ["{auth}", "other"]),
    ("\ufeff", None),  # a byte-order mark before the object: the whole file
], ids=["expiry without offset", "expiry past the range", "two entries", "byte-order mark"])
def test_an_unreadable_entry_is_named_on_standard_error_once_per_call(server, user, content, warned):
    path = user / "tokens.json"
    if isinstance(content, str):
        path.write_text(content + json.dumps({server.auth_url: BROKEN}))
    else:
        path.write_text(json.dumps(content).replace("{auth}", server.auth_url))
    done = subprocess.run([sys.executable, "-c", TWO_CALLS, str(user / "config.yaml")], capture_output=True,
                          text=True, timeout=60)
    assert done.stdout.endswith("done\n"), (done.stdout, done.stderr)
    if warned is None:
        lines = [f"skipping token file {path}: it cannot be read as stored tokens"]
    else:
        lines = [f'skipping token entry "{key.replace("{auth}", server.auth_url)}" of {path}: '
                 "it cannot be read as a stored token" for key in warned]
    assert done.stderr.splitlines() == lines * 2  # once per call, though each call reads the file more than once
    assert "SECRET" not in done.stderr
    assert server.graphql_authorizations() == [None, None]  # the broken entry signed nothing


def test_ctrl_c_ends_the_wait_for_another_sign_in(server, user):
    # One process is in its sign-in (the user takes long in the browser); a second one that needs a
    # sign-in against the same server waits for it, and Ctrl-C ends that wait as it ends any other.
    server.sign_in_delay = 30.0
    first = subprocess.Popen([sys.executable, "-c", CALL, str(user / "config.yaml")], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    try:
        for _ in range(400):
            if server.requests("/auth/oauth2/device/token"):
                break
            time.sleep(0.025)
        assert server.requests("/auth/oauth2/device/token"), "the first sign-in never reached its poll"
        out, err = run_bounded(LOCK_WAIT, user / "config.yaml", timeout=30)
    finally:
        first.kill()
        first.communicate()
    words = out.splitlines()[-1].split() if out else []
    assert words[:1] == ["interrupted"], (out, err)
    assert int(words[1]) > 10  # the other thread ran while the call waited
    assert float(words[2]) < 2.0  # a bound, not a timing: the wait pauses 50 ms between its checks
    assert len(server.requests("/auth/oauth2/device/code")) == 1  # the second never started its own
