"""What the remote tests share about the fake platform: where its program lies, the domain and token
the contexts use, the environment variables a test clears, and a header of a logged request.

Test modules import these by this module's own name (see tests/child_process.py)."""

import pathlib

FAKE_PLATFORM = pathlib.Path(__file__).parents[2] / "components/shared/http/testing/fake_platform.py"
DOMAIN = "example.test"
TOKEN = "secret-token-4711"

ENV = ["IN_KVT_CLUSTER", "KVT_DOMAIN", "KVT_CLIENT_ID", "KVT_CLIENT_SECRET", "KVT_TOKEN_URL", "KVT_TOKEN",
       "KVT_JUPYTER_AUTH_URL", "KVT_ENVOY_SERVICE_HOST", "KVT_ENVOY_SERVICE_PORT_HTTP", "SINGLE_DOMAIN_ENABLED",
       "KVT_CLI_HOME"]


def header(request, name):
    for k, v in request["headers"]:
        if k.lower() == name.lower():
            return v
    return None
