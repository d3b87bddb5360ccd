"""DataProduct, its services and outputs, and the infra profile classes."""

import pytest


@pytest.fixture
def m(bindings):
    return bindings


def service(m, name="ingest", driver="kvt:snowflake:1"):
    return m.DataProductService(name, driver)


# Construction and reading -------------------------------------------------------------------


def test_properties_return_what_was_given(m):
    ctx = m.DataProductOutputContext("table")
    out = m.DataProductOutput("orders", ctx)
    product = m.DataProduct([service(m)], (out,))
    assert [(s.name, s.driver) for s in product.services] == [("ingest", "kvt:snowflake:1")]
    assert [o.name for o in product.outputs] == ["orders"]
    assert product.outputs[0].context.type_hint == "table"
    assert m.DataProductOutput("o", None).context is None
    empty = m.DataProduct([], [])
    assert empty.services == [] and empty.outputs == []


def test_keywords_and_missing_arguments(m):
    assert m.DataProduct(outputs=[], services=[service(m)]).services[0].name == "ingest"
    assert m.DataProductService(driver="d", name="n").driver == "d"
    with pytest.raises(TypeError, match="context"):
        m.DataProductOutput("orders")
    with pytest.raises(TypeError):
        m.DataProductService("a", "b", "c")


def test_reads_are_copies(m):
    product = m.DataProduct([service(m)], [])
    first = product.services
    first.append(service(m, "other"))
    assert len(product.services) == 1
    assert product.services is not product.services
    assert product.services == product.services
    ctx = m.DataProductOutputContext("t")
    out = m.DataProductOutput("o", ctx)
    assert out.context is not ctx and out.context == ctx


def test_properties_are_read_only(m):
    s = service(m)
    with pytest.raises(AttributeError):
        s.name = "x"
    with pytest.raises(AttributeError):
        s.extra = 1
    with pytest.raises(TypeError):

        class Sub(m.DataProduct):
            pass


def generator():
    yield from ()


@pytest.mark.parametrize(
    "make, message",
    [
        (lambda m: m.DataProduct("ab", []), "argument 'services': Can't extract `str` to `Vec`"),
        (lambda m: m.DataProduct([], "ab"), "argument 'outputs': Can't extract `str` to `Vec`"),
        (lambda m: m.DataProduct(generator(), []), "argument 'services': 'generator' object cannot be converted to 'Sequence'"),
        (lambda m: m.DataProduct({}, []), "argument 'services': 'dict' object cannot be converted to 'Sequence'"),
        (lambda m: m.DataProduct([1], []), "argument 'services': 'int' object cannot be converted to 'DataProductService'"),
        (
            lambda m: m.DataProduct([], [m.DataProductOutput("o", None), None]),
            "argument 'outputs': 'NoneType' object cannot be converted to 'DataProductOutput'",
        ),
        (
            lambda m: m.DataProduct([m.DataProductOutput("o", None)], []),
            "argument 'services': 'DataProductOutput' object cannot be converted to 'DataProductService'",
        ),
        (lambda m: m.DataProductService(1, "d"), "argument 'name': 'int' object cannot be converted to 'PyString'"),
        (lambda m: m.DataProductService("n", b"d"), "argument 'driver': 'bytes' object cannot be converted to 'PyString'"),
        (
            lambda m: m.DataProductOutput("o", "table"),
            "argument 'context': 'str' object cannot be converted to 'DataProductOutputContext'",
        ),
        (lambda m: m.DataProductOutputContext(None), "argument 'type_hint': 'NoneType' object cannot be converted to 'PyString'"),
        (lambda m: m.InfraProfileService("n", "d", [("a", "b")]), "argument 'attributes': 'list' object cannot be converted to 'PyDict'"),
        (lambda m: m.InfraProfileService("n", "d", {"a": 1}), "argument 'attributes': 'int' object cannot be converted to 'PyString'"),
        (lambda m: m.InfraProfileService("n", "d", {1: "a"}), "argument 'attributes': 'int' object cannot be converted to 'PyString'"),
        (lambda m: m.InfraProfile(), "No constructor defined for InfraProfile"),
    ],
)
def test_argument_errors(m, make, message):
    with pytest.raises(TypeError) as info:
        make(m)
    assert str(info.value) == message


def test_unencodable_text_raises_the_interpreters_error(m):
    with pytest.raises(UnicodeEncodeError):
        m.DataProductService("\ud800", "d")
    with pytest.raises(UnicodeEncodeError):
        m.InfraProfileService("n", "d", {"k": "\udfff"})


def test_class_of_the_same_name_is_refused(m):
    # Another class named DataProductService (the deployment spec has one) is not ours.
    impostor = type("DataProductService", (), {"name": "n", "driver": "d"})()
    with pytest.raises(TypeError) as info:
        m.DataProduct([impostor], [])
    assert str(info.value) == "argument 'services': 'DataProductService' object cannot be converted to 'DataProductService'"


def test_iteration_errors_pass_through(m):
    class Broken(list):
        def __iter__(self):
            raise KeyError("boom")

    with pytest.raises(KeyError):
        m.DataProduct(Broken(), [])

    class BadLength(list):
        def __len__(self):
            raise ValueError("no length")

    # The length only sizes the new list; its failure is ignored.
    assert m.DataProduct(BadLength([service(m)]), []).services[0].name == "ingest"


# Equality ----------------------------------------------------------------------------------


def test_value_equality(m):
    a, b = service(m, "a"), service(m, "b")
    assert m.DataProduct([a, b], []) == m.DataProduct([service(m, "a"), service(m, "b")], [])
    assert m.DataProduct([a, b], []) != m.DataProduct([b, a], [])
    assert m.DataProductOutput("o", None) == m.DataProductOutput("o", None)
    assert m.DataProductOutput("o", None) != m.DataProductOutput("o", m.DataProductOutputContext("t"))
    assert m.DataProductOutput("o", m.DataProductOutputContext("t")) != m.DataProductOutput("o", m.DataProductOutputContext("T"))
    assert m.DataProductService("a", "d") != m.DataProductService("a", "D")


def test_comparison_with_other_types_and_orderings(m):
    s = service(m)
    assert (s == "ingest") is False and (s != "ingest") is True
    with pytest.raises(TypeError):
        s < service(m)
    for value in (s, m.DataProduct([], []), m.DataProductOutput("o", None), m.DataProductOutputContext("t")):
        with pytest.raises(TypeError):
            hash(value)


# Infra profiles ----------------------------------------------------------------------------


def test_infra_profile_service(m):
    attrs = {"warehouse": "wh", "role": "r"}
    svc = m.InfraProfileService("snow", "kvt:snowflake:1", attrs)
    attrs["role"] = "changed"
    assert svc.attributes == {"warehouse": "wh", "role": "r"}
    svc.attributes["x"] = "y"
    assert "x" not in svc.attributes
    assert m.InfraProfileService("s", "d", {}).attributes == {}

    class Attrs(dict):
        pass

    assert m.InfraProfileService("s", "d", Attrs(a="b")).attributes == {"a": "b"}
    # Identity comparison and hashing.
    assert svc != m.InfraProfileService("snow", "kvt:snowflake:1", {"warehouse": "wh", "role": "r"})
    assert isinstance(hash(svc), int)


def test_type_facts(m):
    for name in ("DataProduct", "DataProductService", "InfraProfile", "InfraProfileService"):
        assert getattr(m, name).__module__ == "kvt.core._bindings", name
    for name in ("DataProductOutput", "DataProductOutputContext"):
        assert getattr(m, name).__module__ == "builtins", name
    signatures = {
        "DataProduct": "(services, outputs)",
        "DataProductService": "(name, driver)",
        "DataProductOutput": "(name, context)",
        "DataProductOutputContext": "(type_hint)",
        "InfraProfileService": "(name, driver, attributes)",
    }
    for name, signature in signatures.items():
        cls = getattr(m, name)
        assert cls.__text_signature__ == signature
        assert cls.__doc__ == ""
    assert m.InfraProfile.__doc__ is None
    assert not hasattr(m, "InfraProfileCollection")
    assert not hasattr(m.DataProductService("a", "b"), "__dict__")


def test_registration_order(m):
    names = m.__all__
    start = names.index("InfraProfile")
    expected = ["InfraProfile", "DataProduct", "DataProductOutput", "DataProductOutputContext", "DataProductService", "InfraProfileService"]
    assert names[start : start + len(expected)] == expected
