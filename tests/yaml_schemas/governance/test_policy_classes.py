"""Policy, PolicyPrincipal, PolicyResource and PolicyResourceTypes."""
import pytest


def test_resource_types_enumeration(ys):
    T = ys.PolicyResourceTypes
    assert [repr(m) for m in (T.DataProduct, T.Outputs, T.Owner)] == [
        "PolicyResourceTypes.DataProduct", "PolicyResourceTypes.Outputs", "PolicyResourceTypes.Owner"]
    assert [int(m) for m in (T.DataProduct, T.Outputs, T.Owner)] == [0, 1, 2]
    assert T.Owner is T.Owner and T.Owner == T.Owner and T.Owner != 2
    with pytest.raises(TypeError, match="^No constructor defined for PolicyResourceTypes$"):
        T()


def test_policy_construction(ys):
    p = ys.Policy("readers", (ys.PolicyPrincipal("u"),), [ys.PolicyResource(ys.PolicyResourceTypes.Owner)], None)
    assert type(p).__module__ == "builtins"
    assert ys.Policy(name="n", principals=[], resources=[], description="d") is not None
    assert ys.Policy.__doc__.startswith("An access-control policy attached to a data product manifest.")
    assert ys.Policy.__text_signature__ == "(name, principals, resources, description)"
    assert not hasattr(p, "name")


@pytest.mark.parametrize("args, message", [
    ((1, [], [], None), "argument 'name': 'int' object cannot be converted to 'PyString'"),
    (("n", "u", [], None), "argument 'principals': Can't extract `str` to `Vec`"),
    (("n", ["u"], [], None), "argument 'principals': 'str' object cannot be converted to 'PolicyPrincipal'"),
    (("n", (x for x in []), [], None), "argument 'principals': 'generator' object cannot be converted to 'Sequence'"),
    (("n", [], [1], None), "argument 'resources': 'int' object cannot be converted to 'PolicyResource'"),
    (("n", [], [], 3), "argument 'description': 'int' object cannot be converted to 'PyString'"),
])
def test_policy_refusals(ys, args, message):
    with pytest.raises(TypeError) as e:
        ys.Policy(*args)
    assert str(e.value) == message


def test_principal_and_resource_refusals(ys):
    with pytest.raises(TypeError) as e:
        ys.PolicyPrincipal(1)
    assert str(e.value) == "argument 'user': 'int' object cannot be converted to 'PyString'"
    with pytest.raises(TypeError) as e:
        ys.PolicyResource("owner")
    assert str(e.value) == "argument 'kind': 'str' object cannot be converted to 'PolicyResourceTypes'"
    with pytest.raises(TypeError) as e:
        ys.Policy("n", [], [])
    assert "Policy.__new__()" in str(e.value) and "'description'" in str(e.value)
