"""snowflake_from_context: the authentication and provisioning resolutions, the UDF entries."""
import pytest

from driver_contexts import SAMPLES, configure, ordered, refusal  # noqa: F401

SNOWFLAKE = "snowflake_from_context"
BASE = {"url": "u", "account": "a", "user": "me", "schema": "s"}
MISSING_AUTH = ("snowflake config: missing authentication (expected `auth` block or one of `secret_password` / "
                "`private_key_pem` / `pat`)")
EXACTLY_ONE = "snowflake config: set exactly one of `secret_password`, `private_key_pem`, or `pat`"
CONFLICT = "snowflake config: `auth` block conflicts with legacy flat secret field"
PROVISIONING_NAMES = "one of `AUTO`, `Auto`, `auto`, `DISABLE`, `Disable`, `disable`, `SCRIPT`, `Script`, `script`"
UDF_KEYS = ("one of `name`, `args`, `returns`, `language`, `runtime_version`, `handler`, `source`, `packages`, "
            "`external_access_integrations`, `secrets`, `is_secure`, `comment`")
UDF = {"name": "f", "returns": "INT", "runtime_version": "3.11", "handler": "h", "source": {"inline": "x"}}


def data(**keys):
    out = dict(BASE)
    out.update(keys)
    return out


def written(auth, **changes):
    """The 17 keys for BASE with `auth` as the block, changes applied."""
    kind, secret = auth
    flat = {"password": "secret_password", "key_pair": "private_key_pem", "pat": "pat"}[kind]
    inner = {"password": "password", "key_pair": "private_key_pem", "pat": "pat"}[kind]
    out = {"url": "u", "account": "a", "user": "me", "auth": {"kind": kind, inner: secret}, flat: secret,
           "warehouse": None, "database": None, "schema": "s", "role": None, "model_tables": {},
           "private_models": [], "enable_temporal_credentials": False, "provisioning": "Auto", "udfs": [],
           "disable_promotion": False, "skip_governance_flow": False, "enable_service_principal_credentials": False}
    out.update(changes)
    return out


RESOLVED = [
    (data(secret_password="pw"), written(("password", "pw"))),
    (data(password="pw"), written(("password", "pw"))),
    (data(private_key_pem="-----BEGIN"), written(("key_pair", "-----BEGIN"))),
    (data(pat="t"), written(("pat", "t"))),
    (data(secret_password=None, pat="t"), written(("pat", "t"))),
    (data(secret_password=""), written(("password", ""))),
    (data(auth={"kind": "pat", "pat": "t"}, pat="t"), written(("pat", "t"))),
    (data(auth={"kind": "key_pair", "private_key_pem": "k"}), written(("key_pair", "k"))),
    (data(auth={"password": "p", "kind": "password", "private_key_pem": "ignored"}), written(("password", "p"))),
    (data(auth={"kind": "password", "password": "p"}, secret_password="p", private_key_pem=None),
     written(("password", "p"))),
    (data(auth=None, private_key_pem="k"), written(("key_pair", "k"))),
    (data(auth=["key_pair", "k"]), written(("key_pair", "k"))),
    (data(pat="t", Pat="unknown key", host="dropped"), written(("pat", "t"))),
    # Provisioning: a block is kept as given, the switch decides only without one.
    (data(pat="t", disable_provisioning=True), written(("pat", "t"), provisioning="Disable")),
    (data(pat="t", disable_provisioning=True, provisioning="AUTO"), written(("pat", "t"))),
    (data(pat="t", provisioning=None, disable_provisioning=False), written(("pat", "t"))),
    (data(pat="t", provisioning={"SCRIPT": {"inline": "CREATE x;"}}, disable_provisioning=True),
     written(("pat", "t"), provisioning={"Script": {"Inline": "CREATE x;"}})),
    (data(pat="t", private_models=["b", "a", "b"], model_tables={"z": "Z", "a": "A"}, warehouse=None, role="r"),
     written(("pat", "t"), private_models=["a", "b"], model_tables={"a": "A", "z": "Z"}, role="r")),
]


@pytest.mark.parametrize("given, expected", RESOLVED)
def test_resolved_configurations(configure, given, expected):
    assert ordered(configure(SNOWFLAKE, given)) == ordered(expected)


def test_the_full_sample(configure):
    assert ordered(configure(SNOWFLAKE, SAMPLES[SNOWFLAKE])) == ordered({
        "url": "https://a.snowflakecomputing.com", "account": "acc", "user": "me",
        "auth": {"kind": "pat", "pat": "tok"}, "pat": "tok", "warehouse": "W", "database": "D", "schema": "S",
        "role": "R", "model_tables": {"a": "A", "z": "Z"}, "private_models": ["a", "b"],
        "enable_temporal_credentials": True, "provisioning": {"Script": {"Path": "/p.sql"}},
        "udfs": [{"name": "f", "args": [{"name": "a", "sql_type": "INT"}], "returns": "INT", "language": "python",
                  "runtime_version": "3.11", "handler": "m.f", "source": {"inline": "def f(): return 1"},
                  "packages": ["numpy"], "external_access_integrations": [], "secrets": {"a": "s1", "b": "s2"},
                  "is_secure": True, "comment": "c"}],
        "disable_promotion": True, "skip_governance_flow": True, "enable_service_principal_credentials": True})


def test_positional_form(configure, refusal):
    ten = ["u", "a", "me", None, "pw", None, None, None, None, "s"]
    assert configure(SNOWFLAKE, ten) == configure(SNOWFLAKE, data(secret_password="pw"))
    twenty = ten + [None, {}, [], False, True, None, [], False, False, False]
    assert configure(SNOWFLAKE, twenty) == configure(SNOWFLAKE, data(secret_password="pw", disable_provisioning=True))
    assert refusal(SNOWFLAKE, ten[:5]) == "invalid length 9, expected struct Raw with 20 elements"
    assert refusal(SNOWFLAKE, ten[:3]) == "invalid length 9, expected struct Raw with 20 elements"
    assert refusal(SNOWFLAKE, ten[:2]) == "invalid length 2, expected struct Raw with 20 elements"
    assert refusal(SNOWFLAKE, []) == "invalid length 0, expected struct Raw with 20 elements"
    assert refusal(SNOWFLAKE, twenty + [None]) == "invalid length 21, expected fewer elements in array"


REFUSED = [
    # Every reading failure, a missing key included, comes before the authentication's.
    ({"account": "a", "user": "u"}, "missing field `url`"),
    (data(schema=None), "invalid type: null, expected a string"),
    ({k: v for k, v in BASE.items() if k != "schema"}, "missing field `schema`"),
    ({"url": "u", "account": "a"}, "missing field `user`"),
    ({"url": "u"}, "missing field `account`"),
    (data(password="p", secret_password="p"), "duplicate field `secret_password`"),
    (data(secret_password="p", password=None), "duplicate field `secret_password`"),
    (data(url=5), "invalid type: integer `5`, expected a string"),
    (data(pat=5), "invalid type: integer, expected a string"),
    (data(pat="t", disable_promotion=None), "invalid type: null, expected a boolean"),
    (data(pat="t", skip_governance_flow="true"), 'invalid type: string "true", expected a boolean'),
    (data(pat="t", model_tables=None), "invalid type: null, expected a map"),
    (data(pat="t", model_tables={"m": 1}), "invalid type: integer `1`, expected a string"),
    (data(pat="t", private_models=None), "invalid type: null, expected a sequence"),
    (data(pat="t", private_models=[1]), "invalid type: integer `1`, expected a string"),
    (data(pat="t", udfs=None), "invalid type: null, expected a sequence"),
    (data(pat="t", udfs={}), "invalid type: map, expected a sequence"),
    # The authentication resolution.
    (data(), MISSING_AUTH),
    (data(auth=None, secret_password=None, private_key_pem=None, pat=None), MISSING_AUTH),
    (data(secret_password="p", pat="t"), EXACTLY_ONE),
    (data(secret_password="p", private_key_pem="k"), EXACTLY_ONE),
    (data(private_key_pem="k", pat="t"), EXACTLY_ONE),
    (data(auth={"kind": "pat", "pat": "t"}, pat="T"), CONFLICT),
    (data(auth={"kind": "pat", "pat": "t"}, secret_password="t"), CONFLICT),
    (data(auth={"kind": "pat", "pat": "t"}, pat="t", private_key_pem="t"), CONFLICT),
    (data(auth={"kind": "password", "password": "p"}, secret_password="p", pat="p"), CONFLICT),
    (data(auth={"kind": "key_pair", "private_key_pem": "k"}, private_key_pem="k", pat="k"), CONFLICT),
    (data(auth={"kind": "password", "password": "p"}, private_key_pem="p"), CONFLICT),
    # The auth block's own reading.
    (data(auth={"pat": "t"}), "missing field `kind`"),
    (data(auth={"kind": "oauth", "token": "t"}), "unknown variant `oauth`, expected one of `password`, `key_pair`, `pat`"),
    (data(auth={"kind": "Password", "password": "p"}),
     "unknown variant `Password`, expected one of `password`, `key_pair`, `pat`"),
    (data(auth={"kind": 1}), "invalid type: integer `1`, expected variant identifier"),
    (data(auth={"kind": "pat"}), "missing field `pat`"),
    (data(auth={"kind": "password", "secret_password": "p"}), "missing field `password`"),
    (data(auth={"kind": "key_pair", "password": "p"}), "missing field `private_key_pem`"),
    (data(auth={"kind": "pat", "pat": 5}), "invalid type: integer, expected a string"),
    (data(auth={"kind": "pat", "pat": None}), "invalid type: null, expected a string"),
    (data(auth={"kind": "password", "password": 1e20}), "invalid type: floating point, expected a string"),
    (data(auth="pat"), "invalid type: string, expected internally tagged enum SnowflakeAuth"),
    (data(auth=5), "invalid type: integer, expected internally tagged enum SnowflakeAuth"),
    (data(auth=["pat", 5.5]), "invalid type: floating point, expected a string"),
    (data(auth=[]), "missing field `kind`"),
    (data(auth=["password"]), "invalid length 0, expected struct variant SnowflakeAuth::Password with 1 element"),
    (data(auth=["key_pair"]), "invalid length 0, expected struct variant SnowflakeAuth::KeyPair with 1 element"),
    (data(auth=["pat"]), "invalid length 0, expected struct variant SnowflakeAuth::Pat with 1 element"),
    (data(auth=["pat", "a", "b"]), "invalid length 2, expected 1 element in sequence"),
    (data(auth=[7, "a"]), "invalid type: integer `7`, expected variant identifier"),
]


@pytest.mark.parametrize("given, message", REFUSED)
def test_refusals(refusal, given, message):
    assert refusal(SNOWFLAKE, given) == message


def provisioning_of(configure, block):
    return configure(SNOWFLAKE, data(pat="t", provisioning=block))["provisioning"]


@pytest.mark.parametrize("block, expected", [
    ("auto", "Auto"), ("AUTO", "Auto"), ("Auto", "Auto"), ({"Auto": None}, "Auto"), ({"auto": None}, "Auto"),
    ("disable", "Disable"), ("DISABLE", "Disable"), ({"Disable": None}, "Disable"),
    ({"SCRIPT": {"inline": "SELECT 1;\n"}}, {"Script": {"Inline": "SELECT 1;\n"}}),
    ({"script": {"path": ""}}, {"Script": {"Path": ""}}),
    ({"Script": {"PATH": "/a", "Inline": "x"}}, {"Script": {"Path": "/a"}}),
    ({"Script": {"INLINE": "x", "path": "/a"}}, {"Script": {"Inline": "x"}}),
    ({"Script": {"file": 5, "path": "/a"}}, {"Script": {"Path": "/a"}}),
])
def test_provisioning_blocks(configure, block, expected):
    assert provisioning_of(configure, block) == expected


@pytest.mark.parametrize("block, message", [
    ("Automatic", f"unknown variant `Automatic`, expected {PROVISIONING_NAMES}"),
    ("aUTO", f"unknown variant `aUTO`, expected {PROVISIONING_NAMES}"),
    ({"Off": None}, f"unknown variant `Off`, expected {PROVISIONING_NAMES}"),
    ({"Off": 5}, f"unknown variant `Off`, expected {PROVISIONING_NAMES}"),
    ("Script", "invalid type: unit variant, expected newtype variant"),
    ("SCRIPT", "invalid type: unit variant, expected newtype variant"),
    ({"Script": {}}, "no variant of enum ScriptLocation found in flattened data"),
    ({"Script": {"file": "/a"}}, "no variant of enum ScriptLocation found in flattened data"),
    ({"Script": {"path": 5}}, "invalid type: integer `5`, expected a string"),
    ({"Script": None}, "invalid type: null, expected struct ProvisioningScript"),
    ({"Script": ["inline", "x"]}, "invalid type: sequence, expected struct ProvisioningScript"),
    ({"Auto": True}, "invalid type: boolean `true`, expected unit"),
    ({"Auto": {}}, "invalid type: map, expected unit"),
    ({}, "invalid value: map, expected map with a single key"),
    ({"Auto": None, "Disable": None}, "invalid value: map, expected map with a single key"),
    (3, "invalid type: integer `3`, expected string or map"),
    (True, "invalid type: boolean `true`, expected string or map"),
    (["Auto"], "invalid type: sequence, expected string or map"),
])
def test_provisioning_refusals(refusal, block, message):
    assert refusal(SNOWFLAKE, data(pat="t", provisioning=block)) == message


def udfs_of(configure, *udfs):
    return configure(SNOWFLAKE, data(pat="t", udfs=list(udfs)))["udfs"]


def test_udf_defaults_and_forms(configure):
    full = {"name": "f", "args": [], "returns": "INT", "language": "python", "runtime_version": "3.11",
            "handler": "h", "source": {"inline": "x"}, "packages": [], "external_access_integrations": [],
            "secrets": {}, "is_secure": False, "comment": None}
    assert ordered(udfs_of(configure, UDF)) == ordered([full])
    seven = ["f", [], "INT", "python", "3.11", "h", {"inline": "x"}]
    assert udfs_of(configure, seven) == [full]
    given = dict(UDF, args=[["a", "INT"], {"sql_type": "TEXT", "name": "b"}], language={"python": None},
                 source={"path": "@stage/f.py"}, packages=["b", "a", "b"], secrets={"z": "1", "a": "2"},
                 external_access_integrations=["i"], is_secure=True, comment=None)
    expected = dict(full, args=[{"name": "a", "sql_type": "INT"}, {"name": "b", "sql_type": "TEXT"}],
                    source={"path": "@stage/f.py"}, packages=["b", "a", "b"], secrets={"a": "2", "z": "1"},
                    external_access_integrations=["i"], is_secure=True)
    assert ordered(udfs_of(configure, given, UDF)) == ordered([expected, full])
    assert udfs_of(configure) == []


@pytest.mark.parametrize("udf, message", [
    ({k: v for k, v in UDF.items() if k not in ("returns", "handler")}, "missing field `returns`"),
    ({"returns": "INT"}, "missing field `name`"),
    ({k: v for k, v in UDF.items() if k != "source"}, "missing field `source`"),
    ({"name": "f", "extra": 1}, f"unknown field `extra`, expected {UDF_KEYS}"),
    (dict(UDF, language="Python"), "unknown variant `Python`, expected `python`"),
    (dict(UDF, language=None), "invalid type: null, expected string or map"),
    (dict(UDF, language={"python": 1}), "invalid type: integer `1`, expected unit"),
    (dict(UDF, language={}), "invalid value: map, expected map with a single key"),
    (dict(UDF, source={"INLINE": "x"}), "unknown variant `INLINE`, expected `inline` or `path`"),
    (dict(UDF, source="inline"), "invalid type: unit variant, expected newtype variant"),
    (dict(UDF, source="file"), "unknown variant `file`, expected `inline` or `path`"),
    (dict(UDF, source={"inline": None}), "invalid type: null, expected a string"),
    (dict(UDF, source={"inline": "x", "path": "y"}), "invalid value: map, expected map with a single key"),
    (dict(UDF, source=None), "invalid type: null, expected string or map"),
    (dict(UDF, source=5), "invalid type: integer `5`, expected string or map"),
    (dict(UDF, is_secure=None), "invalid type: null, expected a boolean"),
    (dict(UDF, comment=5), "invalid type: integer `5`, expected a string"),
    (dict(UDF, args=None), "invalid type: null, expected a sequence"),
    (dict(UDF, args=[{"name": "a", "sql_type": "INT", "nullable": True}]),
     "unknown field `nullable`, expected `name` or `sql_type`"),
    (dict(UDF, args=[{"name": "a"}]), "missing field `sql_type`"),
    (dict(UDF, args=[{}]), "missing field `name`"),
    (dict(UDF, args=[["a"]]), "invalid length 1, expected struct UdfArg with 2 elements"),
    (dict(UDF, args=[["a", "b", "c"]]), "invalid length 3, expected fewer elements in array"),
    (dict(UDF, args=["a"]), 'invalid type: string "a", expected struct UdfArg'),
    (dict(UDF, packages=None), "invalid type: null, expected a sequence"),
    (dict(UDF, packages=[1]), "invalid type: integer `1`, expected a string"),
    (dict(UDF, secrets=None), "invalid type: null, expected a map"),
    (dict(UDF, secrets={"a": 1}), "invalid type: integer `1`, expected a string"),
    (dict(UDF, name=None), "invalid type: null, expected a string"),
    (["f", [], "INT"], "invalid length 4, expected struct SnowflakeUdfSpec with 12 elements"),
    (["f"], "invalid length 2, expected struct SnowflakeUdfSpec with 12 elements"),
    ([], "invalid length 0, expected struct SnowflakeUdfSpec with 12 elements"),
    (["f", [], "INT", "python", "3.11", "h", {"inline": "x"}, [], [], {}, False, None, 1],
     "invalid length 13, expected fewer elements in array"),
    ("f", 'invalid type: string "f", expected struct SnowflakeUdfSpec'),
])
def test_udf_refusals(refusal, udf, message):
    assert refusal(SNOWFLAKE, data(pat="t", udfs=[UDF, udf])) == message


def test_an_unknown_udf_key_before_a_missing_one_is_reported(refusal):
    assert refusal(SNOWFLAKE, data(pat="t", udfs=[{"zzz": 1}])) == f"unknown field `zzz`, expected {UDF_KEYS}"
