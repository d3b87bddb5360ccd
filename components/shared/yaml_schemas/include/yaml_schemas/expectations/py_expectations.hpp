#pragma once
// Python classes AggregateExpectations, SourceExpectations, AggregateModelVerification and
// SourceModelVerification. The aggregate records show nothing to Python but the written manifest;
// the source records have read-only properties.
#include "python_binding/class.hpp"
#include "yaml_schemas/expectations/expectations.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::AggregateExpectations> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SourceExpectations> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::AggregateModelVerification> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SourceModelVerification> {
  static ClassDef& def();
};
