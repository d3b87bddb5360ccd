#pragma once
// Python classes DataProductMetadata, MetadataLink and MetadataLinkCategory, and the conversions
// the manifest uses for its `metadata`.
#include <array>
#include "yaml_schemas/common/py_opaque_config.hpp"
#include <optional>
#include <string_view>

#include "python_binding/enum.hpp"
#include "yaml_schemas/ordered_map.hpp"
#include "yaml_schemas/governance/metadata.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::MetadataLinkCategory> : kvt::py::Declared<kvt::yaml_schemas::MetadataLinkCategory> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::MetadataLinkCategory>;
template <>
struct kvt::py::Binding<kvt::yaml_schemas::MetadataLink> : kvt::py::Declared<kvt::yaml_schemas::MetadataLink> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::MetadataLink>;
template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataProductMetadata> : kvt::py::Declared<kvt::yaml_schemas::DataProductMetadata> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::DataProductMetadata>;

namespace kvt::yaml_schemas {

// One element of the constructor's `links`: a MetadataLink gives its JSON object; anything else
// converts as an OpaqueConfig value.
py::Result<json::Value> metadata_link_from_object(PyObject* obj);

// Removes the pair "links" (the last pair takes its place) and returns its value, if there is one.
std::optional<json::Value> take_links_pair(json::Object& pairs);

}  // namespace kvt::yaml_schemas
