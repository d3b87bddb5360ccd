#pragma once
#include "python_binding/class.hpp"
#include "yaml_schemas/relationships/semantic_tags.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SemanticTagKey> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SemanticTag> {
  static ClassDef& def();
};
