"""ApprovalConfig and AccessControlConfig: defaults for None, conversions, copies."""
import pytest


def test_opt_out_constant(ys):
    assert ys.APPROVAL_OPT_OUT_SERVICE_CODE == "##null##"
    a = ys.ApprovalConfig(ys.APPROVAL_OPT_OUT_SERVICE_CODE, None, None, None, None)
    assert a.service == "##null##"


def test_approval_defaults_and_values(ys):
    a = ys.ApprovalConfig("approvals", None, None, None, None)
    assert (a.service, a.auto_approve, a.require_justification, a.approval_groups, a.timeout_hours) == (
        "approvals", False, True, [], None)
    b = ys.ApprovalConfig(service="s", auto_approve=True, require_justification=False,
                          approval_groups=("g1", "g2"), timeout_hours=True)
    assert (b.auto_approve, b.require_justification, b.approval_groups, b.timeout_hours) == (True, False, ["g1", "g2"], 1)
    assert ys.ApprovalConfig("s", None, None, None, 0).timeout_hours == 0
    assert ys.ApprovalConfig("s", None, None, None, 4294967295).timeout_hours == 4294967295
    assert ys.ApprovalConfig.__doc__ == "Approval workflow configuration"
    assert ys.ApprovalConfig.__text_signature__ == "(service, auto_approve, require_justification, approval_groups, timeout_hours)"


@pytest.mark.parametrize("args, error, message", [
    ((1, None, None, None, None), TypeError, "argument 'service': 'int' object cannot be converted to 'PyString'"),
    (("s", 1, None, None, None), TypeError, "argument 'auto_approve': 'int' object cannot be converted to 'PyBool'"),
    (("s", None, "yes", None, None), TypeError,
     "argument 'require_justification': 'str' object cannot be converted to 'PyBool'"),
    (("s", None, None, "admins", None), TypeError, "argument 'approval_groups': Can't extract `str` to `Vec`"),
    (("s", None, None, ["a", 1], None), TypeError, "argument 'approval_groups': 'int' object cannot be converted to 'PyString'"),
    (("s", None, None, None, -1), OverflowError, "out of range integral type conversion attempted"),
    (("s", None, None, None, 4294967296), OverflowError, "out of range integral type conversion attempted"),
])
def test_approval_refusals(ys, args, error, message):
    with pytest.raises(error) as e:
        ys.ApprovalConfig(*args)
    assert str(e.value) == message


def test_approval_timeout_float_and_missing_arguments(ys):
    with pytest.raises(TypeError) as e:
        ys.ApprovalConfig("s", None, None, None, 1.5)
    assert str(e.value).startswith("argument 'timeout_hours': ")
    with pytest.raises(TypeError) as e:
        ys.ApprovalConfig("s")
    assert "ApprovalConfig.__new__()" in str(e.value) and "4 required positional arguments" in str(e.value)


def test_approval_properties(ys):
    a = ys.ApprovalConfig("s", None, None, ["g"], 5)
    groups = a.approval_groups
    groups.append("x")
    assert a.approval_groups == ["g"]
    a.timeout_hours = None
    assert a.timeout_hours is None
    with pytest.raises(TypeError) as e:
        a.approval_groups = None
    assert str(e.value) == "argument 'approval_groups': 'NoneType' object cannot be converted to 'Sequence'"
    with pytest.raises(TypeError) as e:
        a.service = None
    assert str(e.value) == "argument 'service': 'NoneType' object cannot be converted to 'PyString'"
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del a.service
    assert ys.ApprovalConfig.timeout_hours.__doc__ == "Timeout in hours for pending requests"
    assert ys.ApprovalConfig("s", None, None, None, None) != ys.ApprovalConfig("s", None, None, None, None)


def test_access_control(ys):
    c = ys.AccessControlConfig("acl", None, None, None, None)
    assert (c.service, c.resource_type, c.required_permission, c.additional_permissions) == (
        "acl", "output_port", "can_query", [])
    assert isinstance(c.config, ys.OpaqueConfig)
    config = ys.OpaqueConfig([("a", 1)])
    d = ys.AccessControlConfig("acl", "data_product", "can_read", ("x",), config)
    assert (d.resource_type, d.required_permission, d.additional_permissions) == ("data_product", "can_read", ["x"])
    assert d.config is not d.config
    with pytest.raises(TypeError) as e:
        ys.AccessControlConfig("acl", None, None, None, {"a": 1})
    assert str(e.value) == "argument 'config': 'dict' object cannot be converted to 'OpaqueConfig'"
    with pytest.raises(TypeError) as e:
        d.config = {"a": 1}
    assert str(e.value) == "argument 'config': 'dict' object cannot be converted to 'OpaqueConfig'"
    with pytest.raises(TypeError) as e:
        d.resource_type = None
    assert str(e.value) == "argument 'resource_type': 'NoneType' object cannot be converted to 'PyString'"
    assert ys.AccessControlConfig.__doc__ == "Access control configuration"
