/*
 * Each Binding takes its behaviour from Declared of the same type, and the extern templates leave
 * Declared's non-inline members to one explicit instantiation in a source file.
 */
#pragma once
// Python classes Relationship and Predicate.
#include <array>
#include <string_view>

#include "python_binding/enum.hpp"
#include "yaml_schemas/relationships/relationship.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Predicate> : kvt::py::Declared<kvt::yaml_schemas::Predicate> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::Predicate>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Relationship> : kvt::py::Declared<kvt::yaml_schemas::Relationship> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::Relationship>;
