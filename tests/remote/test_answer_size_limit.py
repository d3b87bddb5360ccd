"""No answer the platform sends can take more memory than the client's answer-size limit: a body
that never ends fails every kind of request with the HTTP client's body error, and its partial
content is dropped."""

import os
import subprocess
import sys

import pytest

# Runs one platform call in a fresh interpreter and reports how it ended and the peak memory.
CALL = """
import resource, sys
import kvt.core._bindings as b
kind, url = sys.argv[1], sys.argv[2]
try:
    if kind == "token":
        ctx = b.AuthenticationContext.try_client_credentials("id", "secret", kvt_domain="example.test",
                                                             api_url="http://api.example.test", token_url=url)
    else:
        ctx = b.AuthenticationContext.try_default(id_token="t")
    if kind == "dataplane":
        b.data_product_get("orders", ctx)
    else:
        b.get_infra_profiles(authentication_context=ctx)
    print("returned")
except Exception as e:
    print("raised", e)
print("maxrss_kib", resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
"""

LIMIT_MIB = 256


@pytest.mark.parametrize("kind, url", [
    ("graphql", "http://api.example.test/graphql"),
    ("dataplane", "http://dp.example.test/orders/api/v1/outputs"),
    ("token", None),
])
def test_endless_answer_fails_with_bounded_memory(platform, kind, url):
    if kind == "graphql":
        platform.graphql(endless=True)
    elif kind == "dataplane":
        platform.dataplane(outputs=[{"endless": True}])
    else:
        url = platform.base + "/endless"
    done = subprocess.run([sys.executable, "-c", CALL, kind, url], capture_output=True, text=True,
                          env=dict(os.environ), timeout=120)
    lines = done.stdout.splitlines()[-2:]
    assert len(lines) == 2, (done.stdout, done.stderr)
    assert lines[0].startswith("raised ") and f"request or response body error for url ({url})" in lines[0], lines[0]
    # The server sends up to 2 GiB: memory stays within a small multiple of the limit (the body's
    # buffer grows by doubling, and its last growth copies it).
    peak_mib = int(lines[1].split()[1]) / 1024
    assert peak_mib < 3 * LIMIT_MIB, peak_mib
