"""tokens.json shared by processes that sign in at the same moment, each against its own
authorisation server of the fake platform: every sign-in's entry survives."""

import json
import os
import pathlib
import stat
import subprocess
import sys
import time

from platform_support import ENV

FAKE_OPENER = pathlib.Path(__file__).parents[2] / "components/shared/http/testing/fake_opener.py"

SIGN_IN = """
import sys
import kvt.core._bindings as b
ctx = b.AuthenticationContext.try_default(kvt_domain="d", config_path=sys.argv[1])
try:
    b.get_infra_profiles(authentication_context=ctx)
except Exception as e:
    pass  # the fake platform has no GraphQL API under this address: the sign-in is what counts
print("done", flush=True)
"""


def test_concurrent_sign_ins_keep_every_entry(platform_server, tmp_path):
    platform_server.reset()
    # Every poll for a token waits until the test approves all sign-ins at once, so that the
    # processes write the file together.
    platform_server.control("/_oauth", {"hold": 60})
    home, bin_dir = tmp_path / "home", tmp_path / "bin"
    bin_dir.mkdir()
    (bin_dir / "xdg-open").symlink_to(FAKE_OPENER)
    env = {k: v for k, v in os.environ.items() if k not in ENV}
    env.update(KVT_CLI_HOME=str(home), PATH=f"{bin_dir}:{env['PATH']}", KVT_FAKE_OPENER_LOG=str(tmp_path / "opened"),
               KVT_FAKE_OPENER_VISIT="0")
    base = platform_server.base
    servers = 8
    # One configuration per authorisation server, all in one directory: one tokens.json.
    home.mkdir()
    for i in range(servers):
        (home / f"t{i}.yaml").write_text(f"url: {base}/api/t{i}\n")
    procs = [subprocess.Popen([sys.executable, "-c", SIGN_IN, str(home / f"t{i}.yaml")], env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True) for i in range(servers)]
    try:
        for _ in range(600):
            polls = [r for r in platform_server.requests() if r["path"].endswith("/oauth2/device/token")]
            if len(polls) == servers:
                break
            time.sleep(0.05)
        assert len(polls) == servers, "not every process reached its token poll"
        platform_server.control("/auth/verify")
        outputs = [p.communicate(timeout=60) for p in procs]
    finally:
        for p in procs:
            p.kill()
    assert all(out.endswith("done\n") for out, _ in outputs), outputs
    tokens = home / "tokens.json"
    stored = json.loads(tokens.read_text())
    assert sorted(stored) == sorted(f"{base}/auth/t{i}" for i in range(servers))
    assert len({entry["access_token"] for entry in stored.values()}) == servers
    assert stat.S_IMODE(tokens.stat().st_mode) == 0o600
