/*
 * Selects the Python binding of each reference type through an empty Binding specialization that
 * inherits all its behaviour. The plain records use Declared, while the two selectors use
 * DeclaredUnion because each holds one of two records. Code that converts these types must include
 * this header first, since a specialization has to be declared before anything would instantiate
 * the primary template.
 */
#pragma once
// Python classes of the reference records (AttributePath, ModelModelReference, ...) and of the two
// reference selectors, whose variant classes `X_DataProduct` and `X_Model` hold one record.
#include "python_binding/union.hpp"
#include "yaml_schemas/relationships/references.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::AttributePath> : kvt::py::Declared<kvt::yaml_schemas::AttributePath> {};
// Including files rely on one explicit instantiation for the non-inline members; without it,
// linking fails.
extern template struct kvt::py::Declared<kvt::yaml_schemas::AttributePath>;
template <>
struct kvt::py::Binding<kvt::yaml_schemas::ModelModelReference> : kvt::py::Declared<kvt::yaml_schemas::ModelModelReference> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::ModelModelReference>;
template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataProductModelReference> : kvt::py::Declared<kvt::yaml_schemas::DataProductModelReference> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::DataProductModelReference>;
template <>
struct kvt::py::Binding<kvt::yaml_schemas::ModelAttributeReference> : kvt::py::Declared<kvt::yaml_schemas::ModelAttributeReference> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::ModelAttributeReference>;
template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataProductAttributeReference> : kvt::py::Declared<kvt::yaml_schemas::DataProductAttributeReference> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::DataProductAttributeReference>;
// A plain Declared base would not fit here, as each alternative of the selector has its own Python
// class.
template <>
struct kvt::py::Binding<kvt::yaml_schemas::ReferenceModelRelationship> : kvt::py::DeclaredUnion<kvt::yaml_schemas::ReferenceModelRelationship> {};
extern template struct kvt::py::DeclaredUnion<kvt::yaml_schemas::ReferenceModelRelationship>;
template <>
struct kvt::py::Binding<kvt::yaml_schemas::ReferenceAttributeRelationship> : kvt::py::DeclaredUnion<kvt::yaml_schemas::ReferenceAttributeRelationship> {};
extern template struct kvt::py::DeclaredUnion<kvt::yaml_schemas::ReferenceAttributeRelationship>;
