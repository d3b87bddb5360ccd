#pragma once
// Python classes Relationship and Predicate.
#include <array>
#include <string_view>

#include "python_binding/enum.hpp"
#include "yaml_schemas/relationships/relationship.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Predicate> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Relationship> {
  static ClassDef& def();
};
