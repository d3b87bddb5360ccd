#pragma once
// Python classes AggregateExpectations, SourceExpectations, AggregateModelVerification and
// SourceModelVerification. The aggregate records show nothing to Python but the written manifest;
// the source records have read-only properties.
#include "python_binding/class.hpp"
#include "yaml_schemas/expectations/expectations.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::AggregateExpectations> : kvt::py::Declared<kvt::yaml_schemas::AggregateExpectations> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::AggregateExpectations>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SourceExpectations> : kvt::py::Declared<kvt::yaml_schemas::SourceExpectations> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::SourceExpectations>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::AggregateModelVerification> : kvt::py::Declared<kvt::yaml_schemas::AggregateModelVerification> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::AggregateModelVerification>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SourceModelVerification> : kvt::py::Declared<kvt::yaml_schemas::SourceModelVerification> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::SourceModelVerification>;
