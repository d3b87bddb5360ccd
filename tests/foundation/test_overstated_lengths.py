"""Lengths that objects claim size no allocation; memory that really runs out is MemoryError."""
import pytest

from child_process import run_python


class Claims(list):
    """A list that claims to hold far more items than it yields."""

    def __init__(self, items, claimed):
        super().__init__(items)
        self.claimed = claimed

    def __len__(self):
        return self.claimed


def list_arguments(b, ys):
    st = ys.DataType.from_str("string")
    attribute = dict(data_type=st, description=None, metadata=None, constraints=None, relates_to=None,
                     semantic_tags=None)
    model = ys.Model({}, ys.DataModelReference("orders"), description=None, sampling=None, metadata=None,
                     relates_to=None)
    wire_field = dict(name="c", data_type="int32", description=None, metadata=None, constraints=None)
    return {
        "OpaqueConfig": (lambda items: ys.OpaqueConfig(items), [("a", "b")]),
        "OpaqueConfig value": (lambda items: ys.OpaqueConfig([("a", items)]), [1, 2]),
        "ComplexType.Struct": (lambda items: ys.ComplexType.Struct(items), []),
        "relates_to": (lambda items: ys.Attribute(**{**attribute, "relates_to": items}), []),
        "semantic_tags": (lambda items: ys.Attribute(**{**attribute, "semantic_tags": items}), []),
        "Models": (lambda items: ys.Models("v1", items), [model]),
        "CoreModel fields": (lambda items: b.CoreModel("m", items), [wire_field]),
        "DataType.struct": (lambda items: b.DataType.struct(items), []),
    }


@pytest.mark.parametrize("claimed", [10**9, 2**62, 2**63 - 1])
def test_claimed_length_is_not_reserved(bindings, yaml_schemas, claimed):
    for name, (call, items) in list_arguments(bindings, yaml_schemas).items():
        made, expected = call(Claims(items, claimed)), call(list(items))
        # Classes without a comparison of their own: that the value was made is what counts.
        comparable = type(made).__eq__ is not object.__eq__
        assert type(made) is type(expected) and (not comparable or made == expected), name


def test_memory_that_runs_out_is_memory_error():
    # The interpreter already holds the large text; copying it into native memory fails under the
    # address-space limit, which must surface as MemoryError (an Exception), not as a panic.
    code = """
import resource
import kvt.core.yaml_schemas as ys
big = "x" * (256 << 20)
with open("/proc/self/statm") as f:
    limit = int(f.read().split()[0]) * resource.getpagesize() + (64 << 20)
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
for call in (lambda: ys.OpaqueConfig([("k", big)]), lambda: ys.FieldMetaData({"k": big}),
             lambda: ys.Model.from_dict({"name": big, "attributes": {}})):
    try:
        call()
        print("no error")
    except Exception as e:
        print(type(e).__name__)
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr.decode()
    assert result.stdout.splitlines()[1:] == [b"MemoryError"] * 3
