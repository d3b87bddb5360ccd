#pragma once
// Python classes of the relationship unions (a base class per union with one variant class per
// relationship kind, each holding its target as `_0`) and of GlossaryTermReference, so that
// `relates_to` lists cross the Python boundary as copies.
#include "python_binding/union.hpp"
#include "yaml_schemas/relationships/relationship_types.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::GlossaryTermReference> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::AttributeRelationshipType> {
  static ClassDef& def();
  static ClassDef& variant_def(const kvt::yaml_schemas::AttributeRelationshipType& value);
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ModelRelationshipType> {
  static ClassDef& def();
  static ClassDef& variant_def(const kvt::yaml_schemas::ModelRelationshipType& value);
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataProductRelationshipType> {
  static ClassDef& def();
  static ClassDef& variant_def(const kvt::yaml_schemas::DataProductRelationshipType& value);
};
