"""libcurl (with the thirty-odd libraries it brings), libidn2, libzip and the interface-description
records are opened at their first use rather than at import, through the libraries installed beside
the extension (the launch tests make bundles through libzip)."""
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


RECORDS_CHILD = """
import ctypes
import kvt.core._bindings as b

def mapped():
    return 'libkvt_type_info.so' in open('/proc/self/maps').read()

def read(path):
    call = ctypes.CDLL(path).kvt_type_info_catalogue_json
    call.restype = ctypes.c_char_p
    return call()

print(read({alone!r}), mapped())
print(read(b.__file__)[:1], mapped())
"""


def test_interface_records_are_opened_at_the_first_request(tmp_path):
    # A copy of the extension with no records library beside it (nor on the loader's path, nor
    # loaded yet) answers null rather than calling through a missing function.
    import kvt.core._bindings as b

    alone = tmp_path / pathlib.Path(b.__file__).name
    alone.write_bytes(pathlib.Path(b.__file__).read_bytes())
    result = run_python(RECORDS_CHILD.format(alone=str(alone)))
    assert result.returncode == 0, result.stderr
    assert result.stdout.decode().splitlines()[1:] == ["None False", "b'{' True"]
