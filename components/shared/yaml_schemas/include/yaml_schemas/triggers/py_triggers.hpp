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
struct kvt::py::Binding<kvt::yaml_schemas::DataTriggerTypes> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ScheduledTriggerMetadata> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataTriggerMetadata> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ScheduledTrigger> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataTrigger> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::GlobalTrigger> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::UniqueTrigger> {
  static ClassDef& def();
};

namespace kvt::yaml_schemas {

// A new UniqueTrigger object holding `trigger` (the elements of SourceAlignedInput.triggers).
py::Result<py::Ref> unique_trigger_into_py(DataTrigger trigger);

}  // namespace kvt::yaml_schemas
