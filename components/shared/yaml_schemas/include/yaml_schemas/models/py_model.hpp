/*
 * Hooks five model types into the Python binding layer: each Binding specialization adds nothing
 * of its own and inherits everything from Declared of the same type.
 */
#pragma once
// Python classes Model, Models, DataModelReference, ModelMetadata and DataModelVisibility of
// kvt.core.yaml_schemas.
#include <array>
#include <string_view>

#include "python_binding/enum.hpp"
#include "yaml_schemas/models/model.hpp"

// Must be visible before a translation unit first uses Binding for this type, since specializing
// after an implicit instantiation is ill-formed.
template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataModelReference> : kvt::py::Declared<kvt::yaml_schemas::DataModelReference> {};
// Stops including files from instantiating Declared's non-inline members; one source file must
// hold the matching explicit instantiation, or linking fails.
extern template struct kvt::py::Declared<kvt::yaml_schemas::DataModelReference>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ModelMetadata> : kvt::py::Declared<kvt::yaml_schemas::ModelMetadata> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::ModelMetadata>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataModelVisibility> : kvt::py::Declared<kvt::yaml_schemas::DataModelVisibility> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::DataModelVisibility>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Model> : kvt::py::Declared<kvt::yaml_schemas::Model> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::Model>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Models> : kvt::py::Declared<kvt::yaml_schemas::Models> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::Models>;

