"""FieldVerifier, its SodaCL checks, and field_verifiers_to_sodacl_yaml."""

import importlib.util
import io
import os

import pytest
from ruamel.yaml import YAML
from yaml11_texts import KEEP_CHOMPED, LINE_SEPARATED, RESOLVED_OTHERWISE

VARIANTS = ["GreaterThan", "GreaterThanOrEqualTo", "LessThan", "LessThanOrEqualTo", "EqualTo", "MatchRegex"]
OPERATORS = {"GreaterThan": ">", "GreaterThanOrEqualTo": ">=", "LessThan": "<", "LessThanOrEqualTo": "<=", "EqualTo": "="}


@pytest.fixture(scope="session")
def fv(bindings):
    return bindings.FieldVerifier


@pytest.fixture(scope="session")
def soda_scan(tmp_path_factory):
    """A factory of soda-core scans, with its usage telemetry switched off before soda is imported
    (soda reads its own config file; the tests never leave the machine)."""
    # soda-core pins ruamel.yaml below the release the other tests need, so it is not among the
    # test requirements: ./scripts/test runs these checks in an environment of their own
    # (build/soda-venv), where KVT_REQUIRE_SODA turns a missing soda-core into a failure.
    if importlib.util.find_spec("soda") is None:
        if os.environ.get("KVT_REQUIRE_SODA"):
            pytest.fail("soda-core is not installed in this environment: run ./scripts/setup")
        pytest.skip("soda-core is not installed")
    config = tmp_path_factory.mktemp("soda") / "config.yml"
    config.write_text("send_anonymous_usage_stats: false\nuser_cookie_id: kvt-core-tests\n")
    from soda.common.config_helper import ConfigHelper

    ConfigHelper.get_instance(str(config))
    from soda.scan import Scan
    from soda.telemetry.soda_telemetry import SodaTelemetry

    assert not SodaTelemetry.get_instance()._SodaTelemetry__send
    return Scan


def yaml_load(text):
    return YAML(typ="safe", pure=True).load(io.StringIO(text))


# The classes --------------------------------------------------------------------------------


def test_union_shape(bindings, fv):
    assert [name for name in vars(fv) if name in VARIANTS] == VARIANTS
    for name in VARIANTS:
        cls = getattr(fv, name)
        assert cls.__name__ == f"FieldVerifier_{name}"
        assert issubclass(cls, fv)
        assert cls.__module__ == "builtins"
        assert not cls.__doc__  # the signature only
        assert cls.__text_signature__ == "(_0)"
        assert cls.__match_args__ == ("_0",)
        with pytest.raises(TypeError):
            type("Sub", (cls,), {})
    assert fv.__module__ == "builtins" and fv.__doc__ is None
    assert fv.to_sodacl.__text_signature__ == "($self, field_name)"
    with pytest.raises(TypeError, match="^No constructor defined for FieldVerifier$"):
        fv()
    assert bindings.__all__.index("FieldVerifier") + 1 == bindings.__all__.index("field_verifiers_to_sodacl_yaml")


def test_payload_access(fv):
    v = fv.LessThan(_0=-7)
    assert v._0 == -7 and v[0] == -7 and len(v) == 1
    assert fv.MatchRegex("^a$")[0] == "^a$"
    with pytest.raises(IndexError, match="^tuple index out of range$"):
        v[1]
    with pytest.raises(OverflowError):
        v[-1]
    with pytest.raises(AttributeError):
        v._0 = 3
    # No value semantics of its own: identity equality and hash.
    assert fv.EqualTo(1) != fv.EqualTo(1)
    assert isinstance(hash(fv.EqualTo(1)), int)


def test_match_statement(fv):
    def describe(v):
        match v:
            case fv.MatchRegex(pattern):
                return f"regex {pattern}"
            case fv.GreaterThan(bound):
                return f"above {bound}"
            case _:
                return "other"

    assert describe(fv.MatchRegex("x+")) == "regex x+"
    assert describe(fv.GreaterThan(3)) == "above 3"
    assert describe(fv.EqualTo(3)) == "other"


@pytest.mark.parametrize(
    "value, expected",
    [
        (2147483647, 2147483647),
        (-2147483648, -2147483648),
        (True, 1),
        (False, 0),
    ],
)
def test_integer_payload_bounds(fv, value, expected):
    for name in VARIANTS[:5]:
        assert getattr(fv, name)(value)._0 == expected


@pytest.mark.parametrize(
    "make, error, message",
    [
        (lambda fv: fv.GreaterThan(2147483648), OverflowError, "out of range integral type conversion attempted"),
        (lambda fv: fv.EqualTo(-2147483649), OverflowError, "out of range integral type conversion attempted"),
        (lambda fv: fv.LessThan(2**64), OverflowError, None),
        (lambda fv: fv.EqualTo(1.5), TypeError, "argument '_0': 'float' object cannot be interpreted as an integer"),
        (lambda fv: fv.EqualTo("1"), TypeError, "argument '_0': 'str' object cannot be interpreted as an integer"),
        (lambda fv: fv.EqualTo(None), TypeError, "argument '_0': 'NoneType' object cannot be interpreted as an integer"),
        (lambda fv: fv.MatchRegex(1), TypeError, "argument '_0': 'int' object cannot be converted to 'PyString'"),
        (lambda fv: fv.MatchRegex(b"x"), TypeError, "argument '_0': 'bytes' object cannot be converted to 'PyString'"),
        (lambda fv: fv.EqualTo(1).to_sodacl(1), TypeError, "argument 'field_name': 'int' object cannot be converted to 'PyString'"),
        (lambda fv: fv.MatchRegex("x").to_sodacl(None), TypeError, "argument 'field_name': 'NoneType' object cannot be converted to 'PyString'"),
        (lambda fv: fv.EqualTo(), TypeError, "FieldVerifier_EqualTo.__new__() missing 1 required positional argument: '_0'"),
        (lambda fv: fv.MatchRegex("\ud800"), UnicodeEncodeError, None),
        (lambda fv: fv.EqualTo(1).to_sodacl("\udfff"), UnicodeEncodeError, None),
    ],
)
def test_odd_values(fv, make, error, message):
    with pytest.raises(error) as info:
        make(fv)
    if message is not None:
        assert str(info.value) == message


# Single checks ------------------------------------------------------------------------------


@pytest.mark.parametrize("name", VARIANTS[:5])
@pytest.mark.parametrize("bound", [0, -5, 100, -2147483648])
def test_comparison_checks(fv, name, bound):
    assert getattr(fv, name)(bound).to_sodacl("x") == f"x {OPERATORS[name]} {bound}"


def test_field_name_is_used_unchanged(fv):
    assert fv.EqualTo(-5).to_sodacl(" a b ") == " a b  = -5"
    assert fv.GreaterThanOrEqualTo(0).to_sodacl(field_name="") == " >= 0"


def test_regex_check_is_a_mapping(fv):
    check = fv.MatchRegex("^[0-9]{5}$").to_sodacl("zip")
    assert check == {"invalid_count(zip) = 0": {"valid regex": "^[0-9]{5}$"}}
    assert type(check) is dict and type(check["invalid_count(zip) = 0"]) is dict


# Whole files -------------------------------------------------------------------------------


def test_example_byte_for_byte(bindings, fv):
    text = bindings.field_verifiers_to_sodacl_yaml(
        "orders", {"amount": [fv.GreaterThan(0), fv.LessThanOrEqualTo(100)], "zip": [fv.MatchRegex("^[0-9]{5}$")]}
    )
    assert text == (
        "checks for orders:\n"
        "- amount > 0\n"
        "- amount <= 100\n"
        "- invalid_count(zip) = 0:\n"
        "    valid regex: ^[0-9]{5}$\n"
    )


def test_fields_follow_the_dict_and_empty_lists_add_nothing(bindings, fv):
    text = bindings.field_verifiers_to_sodacl_yaml(
        model_name="m", field_verifiers={"b": (fv.EqualTo(1),), "skip": [], "a": [fv.LessThan(2), fv.GreaterThan(0)]}
    )
    assert text == "checks for m:\n- b = 1\n- a < 2\n- a > 0\n"
    assert bindings.field_verifiers_to_sodacl_yaml("orders", {}) == "checks for orders: []\n"
    assert bindings.field_verifiers_to_sodacl_yaml("orders", {"a": []}) == "checks for orders: []\n"

    class Fields(dict):
        pass

    assert bindings.field_verifiers_to_sodacl_yaml("m", Fields(a=[fv.EqualTo(0)])) == "checks for m:\n- a = 0\n"


@pytest.mark.parametrize(
    "pattern, line",
    [
        ("^[a-z]+$", "    valid regex: ^[a-z]+$"),
        ("[0-9]+", "    valid regex: '[0-9]+'"),
        ("true", "    valid regex: 'true'"),
        ("1.5", "    valid regex: '1.5'"),
        ("007", "    valid regex: '007'"),
        ("~", "    valid regex: '~'"),
        ("", "    valid regex: ''"),
        ("é+", "    valid regex: é+"),
    ],
)
def test_pattern_quoting(bindings, fv, pattern, line):
    text = bindings.field_verifiers_to_sodacl_yaml("m", {"f": [fv.MatchRegex(pattern)]})
    assert text.splitlines()[2] == line
    assert yaml_load(text) == {"checks for m": [{"invalid_count(f) = 0": {"valid regex": pattern}}]}


@pytest.mark.parametrize(
    "model, field, pattern",
    [
        ("null", "x", "a\nb"),
        ("1", "true", "it's \"quoted\""),
        ("a: b", "#f", "- x"),
        ("tab\there", "y", "\\d{3}\t"),
        ("ünï", "€", "[^\\s]+ #c"),
        ("", "", "{a}"),
    ],
)
def test_written_text_reads_back(bindings, fv, model, field, pattern):
    text = bindings.field_verifiers_to_sodacl_yaml(model, {field: [fv.GreaterThan(-1), fv.MatchRegex(pattern)]})
    assert yaml_load(text) == {
        f"checks for {model}": [f"{field} > -1", {f"invalid_count({field}) = 0": {"valid regex": pattern}}]
    }


def test_multi_line_pattern_is_a_literal_block(bindings, fv):
    text = bindings.field_verifiers_to_sodacl_yaml("m", {"f": [fv.MatchRegex("a\nb")]})
    assert text == "checks for m:\n- invalid_count(f) = 0:\n    valid regex: |-\n      a\n      b\n"


class Exploding(list):
    def __init__(self, error):
        super().__init__()
        self.error = error

    def __iter__(self):
        raise self.error


@pytest.mark.parametrize(
    "model, fields, error, message",
    [
        (1, {}, TypeError, "argument 'model_name': 'int' object cannot be converted to 'PyString'"),
        ("m", [], TypeError, "argument 'field_verifiers': 'list' object cannot be converted to 'PyDict'"),
        ("m", None, TypeError, "argument 'field_verifiers': 'NoneType' object cannot be converted to 'PyDict'"),
        ("m", {1: []}, TypeError, "argument 'field_verifiers': 'int' object cannot be converted to 'PyString'"),
        ("m", {"a": "x"}, TypeError, "argument 'field_verifiers': Can't extract `str` to `Vec`"),
        ("m", {"a": 3}, TypeError, "argument 'field_verifiers': 'int' object cannot be converted to 'Sequence'"),
        ("m", {"a": {1, 2}}, TypeError, "argument 'field_verifiers': 'set' object cannot be converted to 'Sequence'"),
        ("m", {"a": [1]}, TypeError, "argument 'field_verifiers': 'int' object cannot be converted to 'FieldVerifier'"),
        ("m", {"a": Exploding(TypeError("bad item"))}, TypeError, "argument 'field_verifiers': bad item"),
        ("m", {"a": Exploding(KeyError("k"))}, KeyError, "'k'"),
        ("\ud800", {}, UnicodeEncodeError, None),
        ("m", {"\ud800": []}, UnicodeEncodeError, None),
    ],
)
def test_function_argument_errors(bindings, model, fields, error, message):
    with pytest.raises(error) as info:
        bindings.field_verifiers_to_sodacl_yaml(model, fields)
    assert type(info.value) is error
    if message is not None:
        assert str(info.value) == message


def test_function_surface(bindings):
    f = bindings.field_verifiers_to_sodacl_yaml
    assert f.__text_signature__ == "(model_name, field_verifiers)"
    assert f.__doc__ == (
        "Generate a SodaCL YAML contract from field verifiers.\n\n"
        "Takes a model name and a dict mapping field names to lists of FieldVerifier,\n"
        "and returns the YAML string for a SodaCL checks file."
    )
    with pytest.raises(TypeError):
        f("m")


# Read back by soda-core's own parser -----------------------------------------------------------


def parsed_checks(scan_class, text):
    scan = scan_class()
    scan.add_sodacl_yaml_str(text)
    errors = [str(log) for log in scan._logs.logs if "ERROR" in str(log.level)]
    assert errors == [], text
    tables = [t for ds in scan._sodacl_cfg.data_source_scan_cfgs.values() for t in ds.tables_cfgs.values()]
    out = []
    for table in tables:
        for partition in table.partition_cfgs:
            for check in partition.check_cfgs:
                out.append((table.table_name, check.source_line))
            for column, column_checks in partition.column_checks_cfgs.items():
                for check in column_checks.check_cfgs:
                    out.append((table.table_name, column, check.metric_name, check.missing_and_valid_cfg.valid_regex))
    return out


SODA_CASES = [
    ("orders", {"amount": [("GreaterThan", 0), ("LessThanOrEqualTo", 100)]}),
    ("orders", {"amount": [("GreaterThanOrEqualTo", -3), ("LessThan", 2147483647), ("EqualTo", -2147483648)]}),
    ("customers", {"zip": [("MatchRegex", "^[0-9]{5}$")], "age": [("GreaterThan", 17)]}),
    ("events", {"code": [("MatchRegex", "[A-Z]+")], "kind": [("MatchRegex", "^(a|b)$")]}),
    ("t", {"x": [("MatchRegex", "true")], "y": [("MatchRegex", "'quoted'")]}),
]


@pytest.mark.parametrize("model, spec", SODA_CASES)
def test_soda_core_parses_the_checks(bindings, fv, soda_scan, model, spec):
    fields = {field: [getattr(fv, kind)(value) for kind, value in items] for field, items in spec.items()}
    text = bindings.field_verifiers_to_sodacl_yaml(model, fields)
    expected = []
    for field, items in spec.items():
        for kind, value in items:
            if kind == "MatchRegex":
                expected.append((model, field, "invalid_count", value))
            else:
                expected.append((model, f"{field} {OPERATORS[kind]} {value}"))
    assert sorted(parsed_checks(soda_scan, text), key=repr) == sorted(expected, key=repr)


@pytest.mark.parametrize("pattern", RESOLVED_OTHERWISE)
def test_soda_core_reads_back_patterns_that_yaml11_readers_resolve(bindings, fv, soda_scan, pattern):
    # Written plain, "=" and "<<" make the whole file unreadable, "2024-01-01" becomes a date and
    # "12:30" a number.
    text = bindings.field_verifiers_to_sodacl_yaml("orders", {"code": [fv.MatchRegex(pattern)]})
    assert parsed_checks(soda_scan, text) == [("orders", "code", "invalid_count", pattern)]


@pytest.mark.parametrize("pattern", LINE_SEPARATED + KEEP_CHOMPED)
def test_soda_core_reads_back_patterns_across_lines(bindings, fv, soda_scan, pattern):
    # In a literal block, a line break beside U+2028 made the whole file unreadable.
    text = bindings.field_verifiers_to_sodacl_yaml("orders", {"code": [fv.MatchRegex(pattern)]})
    assert parsed_checks(soda_scan, text) == [("orders", "code", "invalid_count", pattern)]
