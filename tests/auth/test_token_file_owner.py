"""The token file where another user, another folder or a mount is involved: a run as root in a
user's folder that the user planted a link in, a token file mounted on its own, a folder the user
cannot write holding a file they can, what a killed writer left behind, and the files a fetch only
reads."""

import json
import shutil
import stat
import subprocess
import sys

import pytest
from test_sign_in_surroundings import (CALL, CALL_AS, NOBODY, USER, browser, call_with_default_context, chown_tree,
                                       entry, home_env, other_users_home, run_bounded, server, user, users_home)

__all__ = ["browser", "other_users_home", "server", "user"]  # fixtures used here

ROOT_SECRET = "ROOT-ONLY-CONTENT: not for the user"


@pytest.mark.parametrize("stored", ["nothing", "expired sign-in"])
def test_a_run_as_root_never_follows_a_link_the_user_planted_to_a_root_file(server, user, other_users_home, stored):
    # The user links tokens.json to a file only root may read, and writes config.yaml so that their
    # own server answers the sign-in (or, with root's expired entry readable, its renewal) at once.
    server.sign_in_delay = 0.0
    server.refresh_tokens = {"refresh-0"}
    secret = other_users_home / "root-only"
    content = ROOT_SECRET if stored == "nothing" else json.dumps(
        {server.auth_url: entry("root-access", "refresh-0", "2020-01-01T00:00:00Z")})
    secret.write_text(content)
    secret.chmod(0o600)
    before = secret.stat()
    home = users_home(user, other_users_home)
    (home / "tokens.json").symlink_to(secret)
    chown_tree(home, USER)

    out, err = run_bounded(CALL_AS, home / "config.yaml", 0, env=home_env(home))
    assert out.endswith("done\n"), (out, err)

    # Root's file is as it was, and nothing of it reached the user's folder.
    after = secret.stat()
    assert secret.read_text() == content
    assert (after.st_ino, after.st_uid, after.st_mtime_ns) == (before.st_ino, 0, before.st_mtime_ns)
    assert server.requests("/auth/oauth2/token") == []  # root's refresh token was never read
    for p in home.rglob("*"):
        assert p.lstat().st_uid == USER, p
        if p.is_file() and not p.is_symlink():
            assert "root-access" not in p.read_text() and ROOT_SECRET not in p.read_text(), p
    assert not (home / "tokens.json.unreadable").exists()


def test_a_renewal_reaches_a_token_file_mounted_on_its_own(server, user, tmp_path):
    # A container given one file of the user's home: tokens.json is a mount point that no rename
    # can replace; the renewal is written into it, so the spent refresh token is not kept.
    if shutil.which("unshare") is None or subprocess.run(["unshare", "-m", "true"]).returncode != 0:
        pytest.skip("no mount namespace for this test")
    server.refresh_tokens = {"refresh-0"}
    host_file = tmp_path / "host-tokens.json"
    host_file.write_text(json.dumps({server.auth_url: entry("stale", "refresh-0", "2020-01-01T00:00:00Z")}))
    host_file.chmod(0o600)
    (user / "tokens.json").write_text("")
    mounted = f'mount --bind "$1" "$2/tokens.json" && exec "$3" -c "$4" "$2/config.yaml"'
    done = subprocess.run(["unshare", "-m", "sh", "-c", mounted, "sh", str(host_file), str(user), sys.executable,
                           CALL], capture_output=True, text=True, timeout=60)
    assert done.stdout.endswith("done\n"), (done.stdout, done.stderr)
    assert server.graphql_authorizations() == ["Bearer access-1"]
    stored = json.loads(host_file.read_text())[server.auth_url]
    assert (stored["access_token"], stored["refresh_token"]) == ("access-1", "refresh-1")
    assert stat.S_IMODE(host_file.stat().st_mode) == 0o600
    assert sorted(p.name for p in user.iterdir() if p.name.startswith("tokens.json.tmp-")) == []


def test_a_renewal_reaches_a_writable_token_file_in_a_folder_the_user_cannot_write(server, user, other_users_home):
    server.refresh_tokens = {"refresh-0"}
    home = users_home(user, other_users_home, {server.auth_url: entry("stale", "refresh-0", "2020-01-01T00:00:00Z")},
                      NOBODY)
    home.chmod(0o500)
    tokens = home / "tokens.json"
    out, err = run_bounded(CALL_AS, home / "config.yaml", NOBODY, env=home_env(home))
    assert out.endswith("done\n"), (out, err)
    assert server.graphql_authorizations() == ["Bearer access-1"]
    assert json.loads(tokens.read_text())[server.auth_url]["refresh_token"] == "refresh-1"
    assert sorted(p.name for p in home.iterdir()) == ["config.yaml", "tokens.json"]


def test_a_write_removes_what_a_killed_writer_left_and_nothing_else(server, user):
    # A writer killed between making its temporary copy and renaming it leaves the copy, with every
    # entry in it; the next write, which holds the lock, removes it. Files of similar names stay.
    server.refresh_tokens = {"refresh-0"}
    (user / "tokens.json").write_text(json.dumps({server.auth_url: entry("stale", "refresh-0", "2020-01-01T00:00:00Z")}))
    left = ["tokens.json.tmp-Ab3dE9", "tokens.json.unreadable.tmp-x0Y1z2"]
    kept = ["tokens.json.backup", "tokens.json.tmp-short", "tokens.json.tmp-12345678", "other.json.tmp-Ab3dE9"]
    for name in left + kept:
        (user / name).write_text(json.dumps({server.auth_url: entry("secret-copy", "refresh-x")}))
    (user / "tokens.json.tmp-L1nk00").symlink_to(user / "config.yaml")
    call_with_default_context(user)
    assert server.graphql_authorizations() == ["Bearer access-1"]
    names = {p.name for p in user.iterdir()}
    assert not names & set(left)
    assert set(kept) <= names
    assert (user / "config.yaml").exists() and "tokens.json.tmp-L1nk00" in names  # a link is no copy of ours


@pytest.mark.parametrize("content", ["", "\n  \n"], ids=["empty", "blank lines"])
def test_an_empty_token_file_holds_nothing_and_warns_of_nothing(server, user, content):
    (user / "tokens.json").write_text(content)
    done = subprocess.run([sys.executable, "-c", CALL, str(user / "config.yaml")], capture_output=True, text=True,
                          timeout=60)
    assert done.stdout.endswith("done\n"), (done.stdout, done.stderr)
    assert done.stderr == ""
    assert len(server.requests("/auth/oauth2/device/code")) == 1  # no stored sign-in: the user is asked


@pytest.mark.parametrize("stored, rewritten", [
    ({"{key}": "valid"}, False),
    ({"{key}": "valid", "auth.localhost": "old-form"}, True),  # the write drops the host key's entry
    ({"auth.localhost": "valid"}, True),  # the host key's entry is used, then stored under the key
], ids=["entry under the key", "and one under the host key", "only under the host key"])
def test_a_path_less_auth_url_rewrites_the_file_only_to_tidy_it(server, user, stored, rewritten):
    # The README's own configuration has a host and no path: its auth URL has no path either.
    port = server.base.rsplit(":", 1)[1]
    (user / "config.yaml").write_text(f"url: http://api.localhost:{port}\n")
    key = f"http://auth.localhost:{port}"
    tokens = user / "tokens.json"
    tokens.write_text(json.dumps({k.replace("{key}", key): entry(v) for k, v in stored.items()}))
    before = tokens.stat()
    call_with_default_context(user)
    assert server.graphql_authorizations() == ["Bearer valid"]
    after = tokens.stat()
    assert ((after.st_ino, after.st_mtime_ns) != (before.st_ino, before.st_mtime_ns)) == rewritten
    assert json.loads(tokens.read_text()) == ({key: entry("valid")} if rewritten else
                                              {k.replace("{key}", key): entry(v) for k, v in stored.items()})
