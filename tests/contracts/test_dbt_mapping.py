"""load_dbt_mapping_file: domain -> subdomain (or None) -> data product -> model paths."""

import os
import subprocess
import sys

import pytest


@pytest.fixture
def load(bindings, tmp_path):
    def run(content):
        path = tmp_path / "mapping.yaml"
        path.write_bytes(content.encode() if isinstance(content, str) else content)
        return bindings.load_dbt_mapping_file(str(path))

    return run


@pytest.mark.parametrize(
    "text, expected",
    [
        (
            "sales:\n  emea:\n    orders: [models/a.sql, models/b.sql]\n  ~:\n    totals: []\n",
            {"sales": {"emea": {"orders": ["models/a.sql", "models/b.sql"]}, None: {"totals": []}}},
        ),
        ("", {}),
        ("# nothing\n", {}),
        ("---\n", {}),
        ("sales:", {"sales": {}}),
        ("sales:\n  emea:", {"sales": {"emea": {}}}),
        ("sales:\n  emea:\n    orders:", {"sales": {"emea": {"orders": []}}}),
        # Keys are texts as written; only a subdomain key can be the null word (None).
        ("null:\n  s: {}", {"null": {"s": {}}}),
        ("1:\n  2:\n    3: [4, true, null, ~]", {"1": {"2": {"3": ["4", "true", "null", "~"]}}}),
        ("d:\n  'null': {}\n  null: {a: [x]}", {"d": {"null": {}, None: {"a": ["x"]}}}),
        # All null-word subdomain keys of a domain are one key; the later entry replaces the earlier.
        ("d:\n  ~: {a: [x]}\n  NULL: {b: [y]}", {"d": {None: {"b": ["y"]}}}),
        ("d:\n  s:\n    p: [a]\n    p: [b]", {"d": {"s": {"p": ["b"]}}}),
        ("d:\n  s: {p: [a]}\n  s: {q: [b]}", {"d": {"s": {"q": ["b"]}}}),
        ("d: {}\nd:\n  s: {}", {"d": {"s": {}}}),
        # Anchors and aliases.
        ("a: &n {~: {p: [q]}}\nb: *n", {"a": {None: {"p": ["q"]}}, "b": {None: {"p": ["q"]}}}),
        ("a:\n  s:\n    p: &l [x]\n    q: *l", {"a": {"s": {"p": ["x"], "q": ["x"]}}}),
        # An alias key stands for the node it names, a null word included.
        ("d:\n  &k ~ : {p: [a]}\ne:\n  *k : {r: [c]}", {"d": {None: {"p": ["a"]}}, "e": {None: {"r": ["c"]}}}),
    ],
)
def test_mapping_files(load, text, expected):
    result = load(text)
    assert result == expected
    # Fresh dicts and lists all the way down.
    for subdomains in result.values():
        assert type(subdomains) is dict
        for products in subdomains.values():
            assert type(products) is dict
            for paths in products.values():
                assert type(paths) is list


@pytest.mark.parametrize(
    "text, fragments",
    [
        ("- a\n- b", ["invalid type: sequence, expected a map"]),
        ("null", ["invalid type: unit value, expected a map"]),
        ("word", ['invalid type: string "word", expected a map']),
        ("d: ~", ["invalid type: unit value, expected a map"]),
        ("d: null", ["invalid type: unit value, expected a map"]),
        ("d: [a]", ["invalid type: sequence, expected a map"]),
        ("d: text", ['invalid type: string "text", expected a map']),
        ("d:\n  s: ~", ["invalid type: unit value, expected a map"]),
        ("d:\n  s: [a]", ["invalid type: sequence, expected a map"]),
        ("d:\n  s:\n    p: null", ["d.s.p", "invalid type: unit value, expected a sequence", "line 3 column 8"]),
        ("d:\n  s:\n    p: x", ['invalid type: string "x", expected a sequence']),
        ("d:\n  s:\n    p: {a: b}", ["invalid type: map, expected a sequence"]),
        ("d:\n  s:\n    p: [[a]]", ["invalid type: sequence, expected a string"]),
        ("[d]: {}", ["invalid type: sequence, expected a string"]),
        ("d:\n  ? [s]\n  : {}", ["invalid type: sequence, expected a string"]),
        ("d:\n  s:\n    {p: 1}: []", ["invalid type: map, expected a string"]),
        ("a: {}\n---\nb: {}", ["deserializing from YAML containing more than one document is not supported"]),
        ("d: [" * 200 + "]" * 200, ["expected a map"]),
        ("d: {s: {p: [" + "[" * 200 + "]" * 201 + "}}", ["expected a string"]),
        ("d: *nowhere", []),
        ("d: {", []),
    ],
)
def test_invalid_mapping_files(load, tmp_path, text, fragments):
    with pytest.raises(Exception) as info:
        load(text)
    assert type(info.value) is Exception
    message = str(info.value)
    assert message.startswith(
        f"Error: Unable to load the mapping file '{tmp_path / 'mapping.yaml'}' due to incorrect YAML formatting: "
    )
    for fragment in fragments:
        assert fragment in message


def test_unreadable_mapping_files(bindings, tmp_path):
    latin1 = tmp_path / "latin1.yaml"
    latin1.write_bytes(b"d:\n  s:\n    p: [caf\xe9]\n")
    cases = {
        str(tmp_path / "missing.yaml"): "No such file or directory (os error 2)",
        str(tmp_path): "Is a directory (os error 21)",
        str(latin1): "stream did not contain valid UTF-8",
        str(latin1) + "\0": "file name contained an unexpected NUL byte",
    }
    for path, reason in cases.items():
        with pytest.raises(FileNotFoundError) as info:
            bindings.load_dbt_mapping_file(path)
        assert str(info.value) == f"Error: Mapping file path '{path}' not found: {reason}"


def test_fifo_is_refused_without_waiting_for_a_writer(tmp_path):
    # In a child process, killed if it outlives the timeout: a read that blocks fails the test.
    pipe = tmp_path / "mapping.yaml"
    os.mkfifo(pipe)
    code = "import sys, kvt.core._bindings as b\ntry: b.load_dbt_mapping_file(sys.argv[1])\nexcept OSError as e: print(e)"
    done = subprocess.run([sys.executable, "-c", code, str(pipe)], capture_output=True, text=True, timeout=60)
    assert done.stdout.splitlines()[-1] == f"Error: Mapping file path '{pipe}' not found: not a regular file"


def test_function_surface(bindings):
    f = bindings.load_dbt_mapping_file
    assert f.__text_signature__ == "(path)"
    assert f.__doc__ == (
        "Load a DBT mapping file from the given path.\n\n"
        "The mapping file maps DBT models to data products with the structure:\n"
        "domain -> subdomain (or null) -> data-product-name -> [model paths]"
    )
    with pytest.raises(TypeError, match="argument 'path': 'int' object cannot be converted to 'PyString'"):
        f(3)
    with pytest.raises(TypeError):
        f()
