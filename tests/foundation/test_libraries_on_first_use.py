"""libcurl (with the thirty-odd libraries it brings), libidn2 and libzip are opened at their first
use rather than at import, through the link libraries installed beside the extension (the launch
tests make bundles through libzip)."""
import ast
import pathlib

from child_process import run_python

CHILD = """
import kvt.core._bindings as b

def mapped():
    maps = open('/proc/self/maps').read().splitlines()
    names = ('curl', 'idn2', 'libzip', 'kvt_zip')
    return sorted({line.split()[-1] for line in maps if any(n in line for n in names)})

def context(api_url):
    b.AuthenticationContext.try_default(kvt_domain='example.test', api_url=api_url, id_token='t')

print(mapped())
context('http://127.0.0.1:9/api')
print(mapped())
context('http://b\\u00fccher.example/api')
print(mapped())
print(b.__file__)
"""


def test_dependencies_are_opened_at_first_use_from_beside_the_extension():
    result = run_python(CHILD)
    assert result.returncode == 0, result.stderr
    *steps, extension = result.stdout.decode().splitlines()[1:]
    at_import, first_client, international_host = (ast.literal_eval(s) for s in steps)
    here = pathlib.Path(extension).parent
    assert at_import == []
    assert str(here / "libkvt_curl.so") in first_client
    assert any("libcurl" in path for path in first_client)
    # An ASCII host needs no IDNA mapping; libcurl's own libidn2 may be mapped, not ours.
    assert str(here / "libkvt_idn2.so") not in first_client
    assert str(here / "libkvt_idn2.so") in international_host
