"""The ten platform functions as Python sees them: their places in the module and their text
signatures (the docstring is the signature alone)."""

SIGNATURES = [
    ("data_product_get", "(full_name_or_url, authentication_context=None)"),
    ("dp_status_check", "(data_product, environment=None, timeout_secs=None, exit_condition=None, "
                        "authentication_context=None)"),
    ("dp_promise_status", "(data_product, promise_name, environment=None, timeout_secs=None, "
                          "authentication_context=None)"),
    ("get_data_product_logs", "(full_name, debug=None, authentication_context=None)"),
    ("get_access_credentials", "(full_name_or_url, output_name, authentication_context=None)"),
    ("get_infra_profiles", "(name=None, domain=None, authentication_context=None)"),
    ("launch_data_product_from_path", "(path, debug_mode, authentication_context=None)"),
    ("undeploy_data_product", "(full_name, authentication_context=None)"),
    ("create_personal_access_token", "(name, description=None, expires=None, authentication_context=None)"),
    ("kvt_studio_url", "(config_path=None)"),
]


def test_registration_order(bindings):
    names = list(bindings.__all__)
    at = names.index("verify_model")
    assert names[at + 1:at + 12] == [n for n, _ in SIGNATURES] + ["AuthenticationContext"]


def test_signatures(bindings):
    for name, signature in SIGNATURES:
        function = getattr(bindings, name)
        assert function.__text_signature__ == signature, name
        assert function.__doc__ is None, name
        assert function.__name__ == name


def test_keyword_binding(bindings):
    import pytest

    with pytest.raises(TypeError):
        bindings.get_infra_profiles(nmae="x")
    with pytest.raises(TypeError):
        bindings.kvt_studio_url(None, config_path=None)
    with pytest.raises(TypeError):
        bindings.undeploy_data_product("a", None, None)
