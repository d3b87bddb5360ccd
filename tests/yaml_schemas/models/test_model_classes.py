"""Model, Models, DataModelReference, ModelMetadata, Sampling and the two enumerations."""
import pytest


@pytest.fixture
def attribute(ys, string_type):
    return ys.Attribute(string_type, None, None, None, None, None)


@pytest.fixture
def name(ys):
    return ys.DataModelReference("orders")


def test_model_round_trip_through_properties(ys, attribute, name):
    m = ys.Model({"b": attribute, "a": attribute}, name, "desc", None, ys.ModelMetadata(None, None), None)
    assert list(m.attributes) == ["b", "a"]
    assert m.relates_to == []
    assert m.metadata.deprecated is None and m.metadata.document_collection is None
    assert m.name.name == "orders" and m.name is not m.name
    returned = m.attributes
    returned["c"] = attribute
    m.name.name = "other"
    assert list(m.attributes) == ["b", "a"] and m.name.name == "orders"
    for prop in ("description", "sampling", "metadata"):
        setattr(m, prop, None)
        assert getattr(m, prop) is None
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del m.name


def test_model_constructor_messages(ys, attribute, name):
    with pytest.raises(TypeError) as e:
        ys.Model({}, name)
    assert str(e.value) == ("Model.__new__() missing 4 required positional arguments: "
                            "'description', 'sampling', 'metadata', and 'relates_to'")
    with pytest.raises(TypeError, match=r"missing 1 required positional argument: 'relates_to'$"):
        ys.Model({}, name, None, None, None)
    cases = [
        (({}, "orders", None, None, None, None), "argument 'name': 'str' object cannot be converted to 'DataModelReference'"),
        (([("a", attribute)], name, None, None, None, None), "argument 'attributes': 'list' object cannot be converted to 'PyDict'"),
        (({1: attribute}, name, None, None, None, None), "argument 'attributes': 'int' object cannot be converted to 'PyString'"),
        (({"a": 1}, name, None, None, None, None), "argument 'attributes': 'int' object cannot be converted to 'Attribute'"),
        (({}, name, None, 1, None, None), "argument 'sampling': 'int' object cannot be converted to 'Sampling'"),
        (({}, name, None, None, 1, None), "argument 'metadata': 'int' object cannot be converted to 'ModelMetadata'"),
    ]
    for args, message in cases:
        with pytest.raises(TypeError) as e:
            ys.Model(*args)
        assert str(e.value) == message


def test_model_relates_to_setter(ys, name):
    m = ys.Model({}, name, None, None, None, None)
    with pytest.raises(TypeError, match=r"^argument 'relates_to': 'NoneType' object cannot be converted to 'Sequence'$"):
        m.relates_to = None
    with pytest.raises(TypeError, match=r"^argument 'relates_to': Can't extract `str` to `Vec`$"):
        m.relates_to = "x"
    m.relates_to = ()


def test_models_class(ys, name):
    m = ys.Model({}, name, None, None, None, None)
    docs = ys.Models("1", (m,))
    assert ys.Models.__doc__ == "Korvanta runtime Models"
    assert ys.Model.__doc__ == "A single Korvanta model"
    for attr in ("api_version", "models"):
        with pytest.raises(AttributeError):
            getattr(docs, attr)
    for arg, message in [
        ("abc", "argument 'models': Can't extract `str` to `Vec`"),
        ({}, "argument 'models': 'dict' object cannot be converted to 'Sequence'"),
        ([m, 1], "argument 'models': 'int' object cannot be converted to 'Model'"),
    ]:
        with pytest.raises(TypeError) as e:
            ys.Models("1", arg)
        assert str(e.value) == message
    # The document holds a copy: later changes to the model do not reach it.
    m.description = "changed"
    assert "description" not in docs.to_dict()["models"][0]


@pytest.mark.parametrize("text", ["orders", "a", "a1", "order-items", "order_items_v2"])
def test_model_names_accepted(ys, text):
    assert ys.DataModelReference(text).name == text


@pytest.mark.parametrize(
    "text, message",
    [("", "shorter than 1 characters")]
    + [(t, 'doesn\'t match pattern "^[a-z][a-z0-9_-]*$"')
       for t in ["Orders", "1orders", "_orders", "-orders", "order.items", "order items", "orders\n", "ordérs"]],
)
def test_model_names_refused(ys, text, message):
    with pytest.raises(Exception) as e:
        ys.DataModelReference(text)
    assert type(e.value) is Exception and str(e.value) == message


def test_reference_name_setter_skips_the_check(ys):
    r = ys.DataModelReference("orders")
    r.name = "Order Items"
    assert r.name == "Order Items"
    with pytest.raises(TypeError, match=r"^argument 'name': 'NoneType' object cannot be converted to 'PyString'$"):
        r.name = None
    with pytest.raises(TypeError, match=r"^argument 'url': 'int' object cannot be converted to 'PyString'$"):
        ys.DataModelReference(5)


def test_model_metadata(ys):
    with pytest.raises(TypeError) as e:
        ys.ModelMetadata()
    assert str(e.value) == ("ModelMetadata.__new__() missing 2 required positional arguments: "
                            "'document_collection' and 'deprecated'")
    with pytest.raises(TypeError, match=r"^argument 'deprecated': 'int' object cannot be converted to 'PyBool'$"):
        ys.ModelMetadata(True, 1)
    m = ys.ModelMetadata(True, False)
    m.deprecated = None
    assert (m.document_collection, m.deprecated) == (True, None)


def test_sampling(ys):
    s = ys.Sampling(None, ys.SamplingMethod.Head)
    assert s.limit is None and repr(s.method) == "SamplingMethod.Head"
    assert type(ys.Sampling(10, ys.SamplingMethod.Head).limit).__name__ == "Limit"
    ys.Sampling(18446744073709551615, ys.SamplingMethod.Random)
    with pytest.raises(Exception) as e:
        ys.Sampling(0, ys.SamplingMethod.Head)
    assert type(e.value) is Exception and str(e.value) == "value must be greater than 0"
    with pytest.raises(TypeError, match=r"^argument 'method': 'NoneType' object cannot be converted to 'SamplingMethod'$"):
        ys.Sampling(0, None)
    with pytest.raises(TypeError, match=r"^argument 'method': 'str' object cannot be converted to 'SamplingMethod'$"):
        ys.Sampling(1, "head")
    with pytest.raises(OverflowError):
        ys.Sampling(-1, ys.SamplingMethod.Head)
    with pytest.raises(TypeError, match=r"^argument 'limit': "):
        ys.Sampling(1.5, ys.SamplingMethod.Head)
    with pytest.raises(TypeError, match="missing 1 required positional argument: 'method'"):
        ys.Sampling(ys.SamplingMethod.Head)
    for prop in ("limit", "method"):
        with pytest.raises(AttributeError):
            setattr(s, prop, None)
    with pytest.raises(TypeError, match="No constructor defined for Limit"):
        type(ys.Sampling(1, ys.SamplingMethod.Head).limit)()


def test_enumerations(ys):
    sm, vis = ys.SamplingMethod, ys.DataModelVisibility
    assert sm.Head is sm.Head and sm.Head != 1
    assert [int(sm.Disabled), int(sm.Head), int(sm.Random), int(vis.Public), int(vis.Private)] == [0, 1, 2, 0, 1]
    assert str(vis.Public) == "DataModelVisibility.Public"
    hash(sm.Head)
    method = ys.Sampling(None, sm.Head).method
    assert method != sm.Head and int(method) == int(sm.Head)
    assert ys.Sampling(None, sm.Head).method is not method
    with pytest.raises(TypeError, match="No constructor defined for SamplingMethod"):
        sm()
    with pytest.raises(TypeError, match="No constructor defined for DataModelVisibility"):
        vis()
    with pytest.raises(TypeError):
        [0][sm.Head]
