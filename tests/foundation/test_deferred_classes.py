"""The modules make their classes at the first lookup: every way of reaching a class sees what it
saw when all of them were made at import. Each case runs in a fresh interpreter, where no class
has been looked up yet."""
import pytest

from child_process import run_python

MODULES = "import kvt.core._bindings as b, kvt.core.yaml_schemas as ys, kvt.core.semantics as s\n"

CASES = {
    # dir() lists every name before any class is made, the same as after all are made, and never
    # the module's lookup hooks.
    "dir": """
for m in (b, ys, s):
    assert not [k for k, v in vars(m).items() if isinstance(v, type)], m.__name__
    before = dir(m)
    assert set(m.__all__) <= set(before) and "__getattr__" not in before and "__dir__" not in before
    for name in m.__all__:
        getattr(m, name)
    assert dir(m) == before, m.__name__
""",
    # Instances made before their classes are looked up belong to the classes the module gives
    # later, a union's variants included.
    "instances_first": """
m = ys.Model.from_dict({"name": "m", "attributes": {"a": {"data-type": {"list": {"value-type": {"data-type": "int64"}}}}}})
dt = m.attributes["a"].data_type
flat = s.nested_to_flat('{"models": [{"name": "m", "fields": []}]}')
assert type(dt) is ys.DataType.ComplexType and isinstance(dt, ys.DataType)
assert type(dt._0) is ys.ComplexType.List and isinstance(dt._0, ys.ComplexType)
assert type(flat) is s.FlatRegistry and type(flat.models[0]) is s.FlatModel
""",
    # A variant class looked up through its base before the base's own module lookup.
    "variant_before_base": """
v = ys.DataType.PrimitiveType(ys.PrimitiveType.Int)
from kvt.core.yaml_schemas import DataType, PrimitiveType
assert DataType is ys.DataType and isinstance(v, DataType) and v._0 == PrimitiveType.Int
""",
    "import_star": """
scope = {}
exec("from kvt.core.yaml_schemas import *", scope)
assert sorted(k for k in scope if k != "__builtins__") == sorted(ys.__all__)
assert all(scope[k] is getattr(ys, k) for k in ys.__all__)
""",
    "missing_name": """
assert not hasattr(ys, "Nope") and not hasattr(b, "yaml_schemas_")
try:
    b.Nope
except AttributeError as e:
    assert str(e) == f"module '{b.__name__}' has no attribute 'Nope'", str(e)
try:
    from kvt.core.yaml_schemas import Manifest, Nope
except ImportError as e:
    assert str(e).startswith("cannot import name 'Nope' from"), str(e)
else:
    raise AssertionError("imported a missing name")
""",
}


@pytest.mark.parametrize("code", CASES.values(), ids=CASES.keys())
def test_classes_made_at_first_lookup(code):
    result = run_python(MODULES + code + "print('ok')\n")
    assert result.returncode == 0, result.stderr.decode()
    assert result.stdout.splitlines()[-1] == b"ok"
