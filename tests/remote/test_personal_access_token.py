"""create_personal_access_token: the command-line client of the per-user configuration (or an
address taken from a given context), one AddPersonalAccessToken mutation, the token shown once."""

import json

import pytest

from platform_support import header

SAVE = "Save this token in a secure place. You will not be able to retrieve it again.\n\n"


@pytest.fixture
def cli_home(platform, tmp_path, monkeypatch):
    """A configuration that points the command-line client at the fake platform, signed in with a
    token from the environment; outside any cluster."""
    home = tmp_path / "home"
    home.mkdir()
    (home / "config.yaml").write_text(f"url: http://127.0.0.1:{platform.port}\n")
    monkeypatch.setenv("KVT_CLI_HOME", str(home))
    monkeypatch.setenv("KVT_TOKEN", "cli-token")
    for name in ["IN_KVT_CLUSTER", "KVT_DOMAIN", "KVT_ENVOY_SERVICE_HOST", "KVT_ENVOY_SERVICE_PORT_HTTP"]:
        monkeypatch.delenv(name, raising=False)
    return home


def mutation(platform):
    (request,) = [r for r in platform.requests() if r["path"] == "/graphql"]
    return request, json.loads(request["body"])


def test_created_and_shown_once(bindings, platform, cli_home, capfd):
    token = bindings.create_personal_access_token("ci", "for CI", "2030-01-02T03:04:05Z")
    assert token == "pat-value-ci"
    assert capfd.readouterr() == (f"Created personal access token ci\n{SAVE}Token: {token}\n", "")
    request, body = mutation(platform)
    assert body["variables"] == {"input": {"name": "ci", "description": "for CI", "expires": "2030-01-02T03:04:05Z"}}
    assert header(request, "x-korvanta-token") == "cli-token"


@pytest.mark.parametrize("kwargs", [{}, {"description": None}])
def test_description_left_out(bindings, platform, cli_home, kwargs):
    bindings.create_personal_access_token("ci", expires="30d", **kwargs)
    _, body = mutation(platform)
    assert "description" not in body["variables"]["input"] or body["variables"]["input"]["description"] is None


def test_address_of_a_given_context(bindings, platform, cli_home, tmp_path, capfd):
    # The configured address is replaced by the context's platform: the mutation goes to its
    # GraphQL endpoint, not to "/graphql/graphql".
    (cli_home / "config.yaml").write_text("url: http://127.0.0.1:1\n")
    context = bindings.AuthenticationContext.try_default(kvt_domain="d", api_url=f"http://127.0.0.1:{platform.port}")
    assert bindings.create_personal_access_token("ctx", None, "P30D", context) == "pat-value-ctx"
    request, _ = mutation(platform)
    assert request["path"] == "/graphql"
    capfd.readouterr()


@pytest.mark.parametrize("args, message", [
    (("ci",), "Invalid access token config. Please provide a name and expiration"),
    (("ci", "d"), "Invalid access token config. Please provide a name and expiration"),
    (("ci", None, "someday"), "Unable to parse expiration as timestamp or time span"),
])
def test_refused_before_sending(bindings, platform, cli_home, capfd, args, message):
    with pytest.raises(Exception) as e:
        bindings.create_personal_access_token(*args)
    assert (type(e.value), str(e.value)) == (Exception, message)
    assert capfd.readouterr() == ("", "")
    assert platform.requests() == []


def test_platform_refusal(bindings, platform, cli_home, capfd):
    platform.graphql(body={"data": None, "errors": [{"message": "denied"}]})
    with pytest.raises(Exception) as e:
        bindings.create_personal_access_token("ci", expires="1 year")
    assert type(e.value) is Exception
    assert "denied" in str(e.value)
    assert capfd.readouterr() == ("", "")


def test_missing_configuration_file(bindings, platform, cli_home, capfd):
    # Without config.yaml the default configuration is used: the call goes on (to the default
    # platform address, which does not answer here).
    (cli_home / "config.yaml").unlink()
    with pytest.raises(Exception) as e:
        bindings.create_personal_access_token("ci", expires="30d")
    assert "Error determining home directory" not in str(e.value)
    assert capfd.readouterr() == ("", "")


def test_argument_errors(bindings, platform, cli_home):
    with pytest.raises(TypeError, match="^argument 'name': 'NoneType' object cannot be converted to 'PyString'$"):
        bindings.create_personal_access_token(None, expires="30d")
    with pytest.raises(TypeError, match="^argument 'expires': "):
        bindings.create_personal_access_token("ci", expires=30)
    assert platform.requests() == []


def test_repeated_key_in_the_answer_is_refused(bindings, platform, cli_home, capfd):
    token = '{"id":"i","name":"ci","value":"v"}'
    platform.graphql(body=f'{{"data":{{"addPersonalAccessToken":{token},"addPersonalAccessToken":{token}}}}}', text=True)
    with pytest.raises(Exception) as e:
        bindings.create_personal_access_token("ci", expires="1 year")
    assert str(e.value).startswith("duplicate field `addPersonalAccessToken`")
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize("stored, sent", [
    ({"mesh"}, None),  # only the default mesh's platform has a stored sign-in: none is sent
    ({"mesh", "url"}, "Bearer url-token"),
])
@pytest.mark.parametrize("addressed_by", ["configuration", "context"])
def test_only_the_stored_sign_in_of_the_address_posted_to_is_sent(bindings, platform, cli_home, monkeypatch, stored,
                                                                  sent, addressed_by):
    # `url` is the fake platform, the default mesh another platform; the mutation goes to `url`
    # (or to the given context's address, the fake platform too).
    monkeypatch.delenv("KVT_TOKEN")
    here, elsewhere = f"http://127.0.0.1:{platform.port}", "http://127.0.0.1:1"
    (cli_home / "config.yaml").write_text(f"url: {here}/api\ndefault_mesh: prod\nmeshes:\n  prod:\n"
                                          f"    url: {elsewhere}/api\n")
    tokens = {f"{elsewhere}/auth": {"access_token": "mesh-token", "token_type": "bearer"}}
    if "url" in stored:
        tokens[f"{here}/auth"] = {"access_token": "url-token", "token_type": "bearer"}
    (cli_home / "tokens.json").write_text(json.dumps(tokens))
    args = ("ci", None, "30d")
    if addressed_by == "context":
        args += (bindings.AuthenticationContext.try_default(kvt_domain="d", api_url=f"{here}/api"),)
    bindings.create_personal_access_token(*args)
    (request,) = [r for r in platform.requests() if r["path"] == "/api/graphql"]
    assert header(request, "authorization") == sent
