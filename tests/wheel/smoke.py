"""Smoke test of an installed wheel, run by the interpreter of a fresh virtual environment that holds
the wheel and nothing else (./scripts/test does this after ./scripts/wheel):

    VENV/bin/python tests/wheel/smoke.py SERVER_PYTHON

It imports the package, reads a models document and the interface-description records, renders a
manifest to DSL source, checks that a carried library that cannot be loaded is reported with the
loader's reason rather than replaced by the system's, and makes TLS requests to a local server with
a self-signed certificate: refused with the system's trust store, accepted once SSL_CERT_FILE or
SSL_CERT_DIR names the certificate. SERVER_PYTHON runs that server (the fake platform needs graphql-core, which the
wheel's environment does not have).

Each TLS case runs in a child interpreter: the trust store is read once per process.
"""

import ast
import ctypes
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

TESTING = pathlib.Path(__file__).resolve().parents[2] / "components/shared/http/testing"
CERT = TESTING / "self_signed_cert.pem"
KEY = TESTING / "self_signed_key.pem"

# The request the TLS cases make: one GraphQL call to the server, printed as OK or as its error.
REQUEST = """
import sys
import kvt.core._bindings as b
ctx = b.AuthenticationContext.try_default(kvt_domain="example.test", api_url=sys.argv[1], id_token="smoke-token")
try:
    b.get_data_product_logs("sales//orders", authentication_context=ctx)
except Exception as e:
    print("ERROR", e)
else:
    print("OK")
"""

# A platform call in a copy of the installed package (the folder given) whose libcurl cannot be
# loaded: prints the error, the libcurl and OpenSSL files mapped into the process, and where the
# extension came from.
BROKEN_LIBRARY_CALL = """
import sys
sys.path.insert(0, sys.argv[1])
import kvt.core._bindings as b
try:
    ctx = b.AuthenticationContext.try_default(kvt_domain="example.test", api_url="http://127.0.0.1:9/api",
                                              id_token="smoke-token")
    b.get_data_product_logs("sales//orders", authentication_context=ctx)
except Exception as e:
    print("ERROR", e)
else:
    print("OK")
maps = open("/proc/self/maps").read().splitlines()
print(sorted({line.split()[-1] for line in maps if "libcurl" in line or "libssl" in line}))
print(b.__file__)
"""

# A library the wheel carries (its file name's start in kvt_core.libs), how it is broken, and the
# loader's reason the error must carry.
BROKEN_LIBRARIES = [
    ("libcurl-", "removed", "cannot open shared object file"),
    ("libcurl-", "damaged", "file too short"),
    ("libssl-", "removed", "cannot open shared object file"),
]

TLS_ENV = ("SSL_CERT_FILE", "SSL_CERT_DIR", "https_proxy", "HTTPS_PROXY", "KVT_CLI_HOME", "IN_KVT_CLUSTER")


def check(condition, what):
    if not condition:
        sys.exit(f"wheel smoke test failed: {what}")


def check_installed_package():
    import kvt.core._bindings as bindings

    venv = pathlib.Path(sys.prefix).resolve()
    check(pathlib.Path(bindings.__file__).resolve().is_relative_to(venv), f"imported from {bindings.__file__}")
    # libcurl is loaded at the first client, not at import; then the wheel's own copy, not the
    # build machine's.
    def curl_paths():
        maps = pathlib.Path("/proc/self/maps").read_text()
        return {line.split()[-1] for line in maps.splitlines() if "libcurl" in line}

    check(not curl_paths(), f"libcurl loaded at import: {curl_paths()}")
    bindings.AuthenticationContext.try_default(kvt_domain="example.test", api_url="http://127.0.0.1:9/api",
                                               id_token="smoke-token")
    curl = curl_paths()
    check(curl and all("kvt_core.libs" in path for path in curl), f"libcurl loaded from {curl}")
    return bindings


def check_models_read(bindings):
    # render_dsl reads the models text when the manifest declares no models: a good one reads, and
    # a bad one fails with the reader's message.
    manifest = "name: orders\ndomain: sales\nversion: 1.0.0\n"
    models = (
        "api-version: v1\n"
        "models:\n"
        "  - name: orders\n"
        "    attributes:\n"
        "      id: {data-type: int64}\n"
        "      placed: {data-type: {timestamp: {unit: ms}}}\n"
    )
    bindings.render_dsl(manifest, models)
    try:
        bindings.render_dsl(manifest, models.replace("unit: ms", "unit: mss"))
        check(False, "a models text with an unknown unit was read")
    except ValueError as error:
        check("unknown variant `mss`" in str(error), f"models read failed with {error}")


def check_interface_records(bindings):
    # The records live in a library beside the extension, opened at the first request.
    read = ctypes.CDLL(bindings.__file__).kvt_type_info_catalogue_json
    read.restype = ctypes.c_char_p
    text = read()
    check(text is not None, "the interface-description records could not be opened")
    names = {record["name"] for record in json.loads(text)["class_records"]}
    check({"Manifest", "FlatRegistry"} <= names, "the interface-description records lack Manifest or FlatRegistry")


def check_render_dsl(bindings):
    source = bindings.render_dsl("name: orders\ndomain: sales\nversion: 1.0.0\n")
    check(
        source == 'from kvt.spec import data_product\n\nspec = data_product(name="orders", domain="sales", version="1.0.0")\n',
        f"render_dsl gave {source!r}",
    )
    ast.parse(source)


def check_broken_library(bindings):
    # A carried library that cannot be loaded is an error naming it, with the loader's reason: never
    # a silent switch to the system's libcurl and OpenSSL, nor a bare "builder error".
    site = pathlib.Path(bindings.__file__).resolve().parents[2]
    for prefix, how, reason in BROKEN_LIBRARIES:
        with tempfile.TemporaryDirectory() as copy:
            for folder in ("kvt", "kvt_core.libs"):
                shutil.copytree(site / folder, pathlib.Path(copy) / folder, symlinks=True)
            carried = sorted((pathlib.Path(copy) / "kvt_core.libs").glob(prefix + "*"))
            check(len(carried) == 1, f"the wheel carries {len(carried)} files named {prefix}*")
            if how == "removed":
                carried[0].unlink()
            else:
                carried[0].write_bytes(b"not a library")
            # -S: only the copy holds the package.
            done = subprocess.run([sys.executable, "-S", "-c", BROKEN_LIBRARY_CALL, copy], capture_output=True,
                                  text=True, timeout=120)
            check(done.returncode == 0, f"the call with {prefix} {how} failed: {done.stderr}")
            error, mapped, extension = done.stdout.strip().splitlines()[-3:]
            what = f"with {carried[0].name} {how}"
            check(pathlib.Path(extension).is_relative_to(copy), f"{what}: the extension came from {extension}")
            check(error.startswith("ERROR ") and "cannot load libcurl: " in error, f"{what}: the call gave {error}")
            check(carried[0].name in error and reason in error, f"{what}: the loader's reason is lost in {error}")
            check(ast.literal_eval(mapped) == [], f"{what}: another copy was loaded: {mapped}")


def start_tls_server(server_python):
    proc = subprocess.Popen(
        [server_python, str(TESTING / "fake_platform.py"), "--tls", str(CERT), str(KEY)],
        stdin=subprocess.PIPE,
        stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL,
        text=True,
    )
    line = proc.stdout.readline()
    check(line.startswith("PORT "), f"the TLS server did not start: {line!r}")
    return proc, int(line.split()[1])


def tls_request(api_url, **env):
    child_env = {k: v for k, v in os.environ.items() if k not in TLS_ENV}
    child_env.update(env)
    with tempfile.TemporaryDirectory() as home:
        child_env["KVT_CLI_HOME"] = home  # no user configuration of the machine
        done = subprocess.run([sys.executable, "-c", REQUEST, api_url], capture_output=True, text=True,
                              env=child_env, timeout=120)
    check(done.returncode == 0, f"request child failed: {done.stderr}")
    return done.stdout.strip().splitlines()[-1]


def check_tls(server_python):
    proc, port = start_tls_server(server_python)
    api_url = f"https://127.0.0.1:{port}/api"
    try:
        refused = tls_request(api_url)
        check(refused.startswith("ERROR ") and "error sending request" in refused,
              f"a self-signed server was not refused: {refused}")
        check(tls_request(api_url, SSL_CERT_FILE=str(CERT)) == "OK", "SSL_CERT_FILE was not honoured")
        with tempfile.TemporaryDirectory() as folder:
            # A certificate folder holds each certificate under the hash of its subject.
            subject_hash = subprocess.run(["openssl", "x509", "-hash", "-noout", "-in", str(CERT)],
                                          capture_output=True, text=True, check=True).stdout.strip()
            shutil.copy(CERT, pathlib.Path(folder) / f"{subject_hash}.0")
            check(tls_request(api_url, SSL_CERT_DIR=folder) == "OK", "SSL_CERT_DIR was not honoured")
            # Either variable replaces the system's store; an empty folder trusts nothing.
            empty = pathlib.Path(folder) / "empty"
            empty.mkdir()
            check(tls_request(api_url, SSL_CERT_DIR=str(empty)).startswith("ERROR "), "an empty SSL_CERT_DIR trusted")
    finally:
        proc.stdin.close()
        proc.wait(timeout=10)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bindings = check_installed_package()
    check_models_read(bindings)
    check_interface_records(bindings)
    check_render_dsl(bindings)
    check_broken_library(bindings)
    check_tls(sys.argv[1])
    print("wheel smoke test passed")


if __name__ == "__main__":
    main()
