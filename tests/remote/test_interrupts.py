"""Ctrl-C while a platform call waits: whatever the call waits for (a GraphQL or data-plane
answer, a pause between polls, a token request, the sign-in in the browser), the call ends with
KeyboardInterrupt and the process goes on, with nothing of the call left running."""

import os
import pathlib
import signal
import subprocess
import sys
import time

import pytest

from platform_support import ENV

FAKE_OPENER = pathlib.Path(__file__).parents[2] / "components/shared/http/testing/fake_opener.py"

# The child sets Python's own Ctrl-C handler itself: a process started in the background by a
# non-interactive shell inherits SIGINT ignored, and Python then keeps it ignored.
CALL = """
import signal, sys
signal.signal(signal.SIGINT, signal.default_int_handler)
import kvt.core._bindings as b
kind, arg = sys.argv[1], sys.argv[2]
if kind == "token":
    ctx = b.AuthenticationContext.try_client_credentials("id", "secret", kvt_domain="example.test",
                                                         api_url="http://api.example.test", token_url=arg)
elif kind == "sign-in":
    ctx = b.AuthenticationContext.try_default(kvt_domain="example.test", api_url=arg)
else:
    ctx = b.AuthenticationContext.try_default(id_token="t")
try:
    if kind == "data plane":
        b.data_product_get("orders", ctx)
    elif kind == "promise polling":
        b.dp_promise_status("orders", "p", timeout_secs=600, authentication_context=ctx)
    else:
        b.get_infra_profiles(authentication_context=ctx)
    print("returned", flush=True)
except BaseException as e:
    print("raised", type(e).__name__, flush=True)
print("still running", flush=True)
"""


def sign_in_environment(platform, tmp_path):
    """A user outside the cluster whose configuration points at the fake platform, with no token
    yet: the call signs in through the device flow. The browser is a stand-in that never signs in."""
    env = {k: v for k, v in os.environ.items() if k not in ENV}
    home = tmp_path / "cli-home"
    home.mkdir()
    (home / "config.yaml").write_text(f"url: {platform.base}/api\n")
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    for name in ("open", "xdg-open"):
        (bin_dir / name).symlink_to(FAKE_OPENER)
    env.update(KVT_CLI_HOME=str(home), PATH=f"{bin_dir}:{env['PATH']}", KVT_FAKE_OPENER_VISIT="0",
               KVT_FAKE_OPENER_LOG=str(tmp_path / "opener.log"))
    return env


# kind: how the server is made to keep the call waiting, and the request that shows it waits.
CASES = [
    ("graphql", lambda p: p.graphql(hold=30), "/graphql"),
    ("data plane", lambda p: p.dataplane(outputs=[{"hold": 30}]), "/orders/api/v1/outputs"),
    # The events come back at once, without the promise: the call pauses before it asks again.
    ("promise polling", lambda p: None, "/orders/api/v1/events"),
    ("token", lambda p: None, "/hang"),
    # The token poll itself is held by the server, or answered "pending" with a long interval.
    ("sign-in", lambda p: p.control("/_oauth", {"hold": 30}), "/auth/oauth2/device/token"),
    ("sign-in", lambda p: p.control("/_oauth", {"interval": 30}), "/auth/oauth2/device/token"),
]


@pytest.mark.parametrize("kind, hold, waiting_on", CASES, ids=[
    "graphql", "data-plane", "promise-poll-pause", "token-request", "device-poll", "device-poll-pause"])
def test_ctrl_c_ends_the_wait(platform, tmp_path, kind, hold, waiting_on):
    hold(platform)
    env = dict(os.environ)
    arg = ""
    if kind == "token":
        arg = platform.base + "/hang?seconds=30"
    elif kind == "sign-in":
        env = sign_in_environment(platform, tmp_path)
        arg = platform.base + "/api"
    proc = subprocess.Popen([sys.executable, "-c", CALL, kind, arg], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, env=env)
    try:
        for _ in range(400):
            if any(r["path"].startswith(waiting_on) for r in platform.requests()):
                break
            time.sleep(0.05)
        else:
            pytest.fail(f"the call never reached {waiting_on}: {platform.requests()}")
        time.sleep(0.2)
        proc.send_signal(signal.SIGINT)
        out, err = proc.communicate(timeout=15)
    finally:
        proc.kill()
    assert out.splitlines()[-2:] == ["raised KeyboardInterrupt", "still running"], (out, err)
