/*
 * Attaches the policy records and their resource-kind enum to the Python binding layer through
 * Declared. The extern template lines suppress implicit instantiation of its non-inline members in
 * including files, so each type needs one explicit instantiation in the program.
 */
#pragma once
// Python classes Policy, PolicyPrincipal, PolicyResource and PolicyResourceTypes, and the
// conversions the manifest uses for its `policies`.
#include <array>
#include <string_view>
#include <vector>

#include "python_binding/enum.hpp"
#include "yaml_schemas/governance/policies.hpp"

// The enum takes the same Declared route as the records, with python_binding/enum.hpp included for
// it.
template <>
struct kvt::py::Binding<kvt::yaml_schemas::PolicyResourceTypes> : kvt::py::Declared<kvt::yaml_schemas::PolicyResourceTypes> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::PolicyResourceTypes>;
template <>
struct kvt::py::Binding<kvt::yaml_schemas::PolicyPrincipal> : kvt::py::Declared<kvt::yaml_schemas::PolicyPrincipal> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::PolicyPrincipal>;
template <>
struct kvt::py::Binding<kvt::yaml_schemas::PolicyResource> : kvt::py::Declared<kvt::yaml_schemas::PolicyResource> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::PolicyResource>;
template <>
struct kvt::py::Binding<kvt::yaml_schemas::Policy> : kvt::py::Declared<kvt::yaml_schemas::Policy> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::Policy>;

