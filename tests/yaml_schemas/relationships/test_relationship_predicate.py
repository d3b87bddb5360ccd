"""Relationship and Predicate: Python-only value classes."""
import pytest


def test_predicate(ys):
    P = ys.Predicate
    assert P.Derived is P.Derived
    assert [int(m) for m in (P.SameAs, P.Derived, P.GlossaryTerm)] == [0, 1, 2]
    assert repr(P.GlossaryTerm) == "Predicate.GlossaryTerm"
    with pytest.raises(TypeError, match="^No constructor defined for Predicate$"):
        P()


def test_relationship(ys):
    r = ys.Relationship(None, None, ys.Predicate.SameAs)
    assert r.data_product is None and r.model is None
    assert r.relationship_type != ys.Predicate.SameAs
    assert int(r.relationship_type) == 0 and repr(r.relationship_type) == "Predicate.SameAs"
    m = ys.ModelAttributeReference(ys.AttributePath(["a"]), "orders")
    r.model = m
    m.name = "changed"
    assert r.model.name == "orders"
    r.model.name = "again"
    assert r.model.name == "orders"
    r.model = None
    assert r.model is None
    with pytest.raises(TypeError) as e:
        r.relationship_type = 1
    assert str(e.value) == "argument 'relationship_type': 'int' object cannot be converted to 'Predicate'"
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del r.model
    with pytest.raises(TypeError) as e:
        ys.Relationship(m, None, ys.Predicate.Derived)
    assert str(e.value) == ("argument 'data_product': 'ModelAttributeReference' object cannot be converted to "
                            "'DataProductAttributeReference'")
    with pytest.raises(TypeError) as e:
        ys.Relationship(None, None, None)
    assert str(e.value) == "argument 'relationship_type': 'NoneType' object cannot be converted to 'Predicate'"
    with pytest.raises(TypeError) as e:
        ys.Relationship()
    assert "Relationship.__new__()" in str(e.value) and "'data_product', 'model', and 'relationship_type'" in str(e.value)
