"""libcurl, with the thirty-odd libraries it brings, is loaded at the first HTTP client rather than
at import, through the library installed beside the extension."""
import ast
import pathlib

from child_process import run_python

CURL_MAPS = (
    "def curl():\n"
    "    maps = open('/proc/self/maps').read().splitlines()\n"
    "    return sorted({line.split()[-1] for line in maps if 'curl' in line})\n"
)


def test_import_maps_no_libcurl_and_the_first_client_loads_it_from_beside_the_extension():
    code = CURL_MAPS + (
        "import kvt.core._bindings as b\n"
        "print(curl())\n"
        "b.AuthenticationContext.try_default(kvt_domain='example.test', api_url='http://127.0.0.1:9/api',"
        " id_token='t')\n"
        "print(curl())\n"
        "print(b.__file__)\n"
    )
    result = run_python(code)
    assert result.returncode == 0, result.stderr
    _, at_import, after_client, extension = result.stdout.decode().splitlines()
    assert at_import == "[]"
    loaded = ast.literal_eval(after_client)
    beside = str(pathlib.Path(extension).parent / "libkvt_curl.so")
    assert beside in loaded
    assert any("libcurl" in path for path in loaded)
