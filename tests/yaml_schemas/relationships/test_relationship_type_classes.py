"""Python classes of glossary terms and of the three relationship-type unions."""
import pytest


def term(ys, term_id="T-1", value=None):
    return ys.GlossaryTermReference("glossary-prod", term_id, value)


def test_glossary_term_reference(ys):
    t = ys.GlossaryTermReference(name="", term_id="", term_value=None)
    assert (t.name, t.term_id, t.term_value) == ("", "", None)
    t.term_value = "gold"
    assert t.term_value == "gold"
    t.term_value = None
    assert t.term_value is None
    with pytest.raises(TypeError) as e:
        ys.GlossaryTermReference("g", 7, None)
    assert str(e.value) == "argument 'term_id': 'int' object cannot be converted to 'PyString'"
    with pytest.raises(TypeError) as e:
        ys.GlossaryTermReference("g", "T")
    assert "GlossaryTermReference.__new__()" in str(e.value) and "'term_value'" in str(e.value)
    with pytest.raises(TypeError):
        t.name = 3
    assert t.name == ""
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del t.name
    assert ys.GlossaryTermReference.name.__doc__ == 'Data product name (format: "{dp_name}-{env}")'
    assert ys.GlossaryTermReference.term_value.__doc__ == "Optional enumerated value"


def test_union_bases(ys):
    for base in (ys.ModelRelationshipType, ys.AttributeRelationshipType, ys.DataProductRelationshipType):
        with pytest.raises(TypeError, match=f"^No constructor defined for {base.__name__}$"):
            base()
    assert not hasattr(ys.DataProductRelationshipType, "Reference")
    assert ys.DataProductRelationshipType.GlossaryTerm.__name__ == "DataProductRelationshipType_GlossaryTerm"


def test_glossary_term_variant_is_a_copy(ys):
    t = term(ys)
    r = ys.AttributeRelationshipType.GlossaryTerm(t)
    t.term_id = "T-2"
    assert type(r).__name__ == "AttributeRelationshipType_GlossaryTerm"
    assert isinstance(r, ys.AttributeRelationshipType)
    assert len(r) == 1 and r[0].term_id == "T-1"
    with pytest.raises(IndexError, match="^tuple index out of range$"):
        r[1]
    first = r._0
    assert first is not r._0
    first.term_id = "T-3"
    assert r._0.term_id == "T-1"
    match r:
        case ys.AttributeRelationshipType.Reference(_):
            pytest.fail("matched Reference")
        case ys.AttributeRelationshipType.GlossaryTerm(captured):
            assert captured.term_id == "T-1"


def test_reference_variants_take_selectors(ys):
    m = ys.ModelModelReference("orders")
    with pytest.raises(TypeError) as e:
        ys.ModelRelationshipType.Reference(m)
    assert str(e.value) == "argument '_0': 'ModelModelReference' object cannot be converted to 'ReferenceModelRelationship'"
    r = ys.ModelRelationshipType.Reference(ys.ReferenceModelRelationship.Model(m))
    assert type(r._0).__name__ == "ReferenceModelRelationship_Model"
    with pytest.raises(TypeError) as e:
        ys.ModelRelationshipType.GlossaryTerm(ys.ReferenceModelRelationship.Model(m))
    assert str(e.value) == ("argument '_0': 'ReferenceModelRelationship_Model' object cannot be converted to "
                            "'GlossaryTermReference'")
    with pytest.raises(TypeError) as e:
        ys.AttributeRelationshipType.Derived(ys.ReferenceModelRelationship.Model(m))
    assert "cannot be converted to 'ReferenceAttributeRelationship'" in str(e.value)


def test_relates_to_lists(ys, string_type):
    glossary = ys.ModelRelationshipType.GlossaryTerm(term(ys))
    model = ys.Model.from_dict({"name": "orders", "attributes": {}})
    model.relates_to = (glossary,)
    assert [type(r).__name__ for r in model.relates_to] == ["ModelRelationshipType_GlossaryTerm"]
    with pytest.raises(TypeError) as e:
        model.relates_to = "GlossaryTerm"
    assert str(e.value) == "argument 'relates_to': Can't extract `str` to `Vec`"
    attr_rel = ys.AttributeRelationshipType.Derived(ys.ReferenceAttributeRelationship.DataProduct(
        ys.DataProductAttributeReference(ys.AttributePath(["a.b", "c/d"]), "sales", "daily")))
    attribute = ys.Attribute(string_type, None, None, None, [attr_rel], None)
    with pytest.raises(TypeError) as e:
        ys.Field(string_type, None, None, None, "id", [glossary], None)
    assert str(e.value) == ("argument 'relates_to': 'ModelRelationshipType_GlossaryTerm' object cannot be "
                            "converted to 'AttributeRelationshipType'")
    with pytest.raises(TypeError) as e:
        ys.Field(string_type, None, None, None, "id", [term(ys)], None)
    assert "'GlossaryTermReference' object cannot be converted to 'AttributeRelationshipType'" in str(e.value)
    model.attributes = {"id": attribute}
    written = ys.Models("v1", [model]).to_dict()
    assert written["models"][0]["attributes"]["id"]["relates-to"] == [
        {"relationship-type": "Derived", "data-product": {"attribute": ["a.b", "c/d"], "name": "sales", "output": "daily"}}]
