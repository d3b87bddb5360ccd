/*
 * Connects the trigger types to the Python binding layer by deriving each Binding from Declared of
 * the same type. Include it before code that uses one of these bindings, because a specialization
 * must be declared before its first implicit instantiation. The extern templates keep including
 * files from generating Declared's non-inline members again.
 */
#pragma once
// Python classes of the trigger module of kvt.core.yaml_schemas: ScheduledTrigger,
// ScheduledTriggerMetadata, DataTrigger, DataTriggerMetadata, DataTriggerTypes and the list
// elements GlobalTrigger and UniqueTrigger. Apart from UniqueTrigger.trigger, their content shows
// only in the written manifest.
#include <array>
#include <string_view>

#include "python_binding/enum.hpp"
#include "yaml_schemas/triggers/triggers.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataTriggerTypes> : kvt::py::Declared<kvt::yaml_schemas::DataTriggerTypes> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::DataTriggerTypes>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ScheduledTriggerMetadata> : kvt::py::Declared<kvt::yaml_schemas::ScheduledTriggerMetadata> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::ScheduledTriggerMetadata>;

// Bound apart from ScheduledTriggerMetadata despite having the same two fields, because
// DataTrigger::metadata holds only this type.
template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataTriggerMetadata> : kvt::py::Declared<kvt::yaml_schemas::DataTriggerMetadata> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::DataTriggerMetadata>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ScheduledTrigger> : kvt::py::Declared<kvt::yaml_schemas::ScheduledTrigger> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::ScheduledTrigger>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataTrigger> : kvt::py::Declared<kvt::yaml_schemas::DataTrigger> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::DataTrigger>;

// Wraps a ScheduledTrigger for Python; its Schema reads and writes the held trigger directly, so
// the wrapper adds no level in YAML.
template <>
struct kvt::py::Binding<kvt::yaml_schemas::GlobalTrigger> : kvt::py::Declared<kvt::yaml_schemas::GlobalTrigger> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::GlobalTrigger>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::UniqueTrigger> : kvt::py::Declared<kvt::yaml_schemas::UniqueTrigger> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::UniqueTrigger>;

