#pragma once
// Python classes of the relationship unions (a base class per union with one variant class per
// relationship kind, each holding its target as `_0`) and of GlossaryTermReference, so that
// `relates_to` lists cross the Python boundary as copies.
#include "python_binding/union.hpp"
#include "yaml_schemas/relationships/relationship_types.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::GlossaryTermReference> : kvt::py::Declared<kvt::yaml_schemas::GlossaryTermReference> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::GlossaryTermReference>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::AttributeRelationshipType> : kvt::py::DeclaredUnion<kvt::yaml_schemas::AttributeRelationshipType> {};
extern template struct kvt::py::DeclaredUnion<kvt::yaml_schemas::AttributeRelationshipType>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ModelRelationshipType> : kvt::py::DeclaredUnion<kvt::yaml_schemas::ModelRelationshipType> {};
extern template struct kvt::py::DeclaredUnion<kvt::yaml_schemas::ModelRelationshipType>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataProductRelationshipType> : kvt::py::DeclaredUnion<kvt::yaml_schemas::DataProductRelationshipType> {};
extern template struct kvt::py::DeclaredUnion<kvt::yaml_schemas::DataProductRelationshipType>;
