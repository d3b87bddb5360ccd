#include "yaml_schemas/triggers/py_triggers.hpp"

#include "records/python_class.hpp"
#include "yaml_schemas/common/opaque_config.hpp"
#include "yaml_schemas/common/service_reference.hpp"

namespace kvt::yaml_schemas {

py::Result<py::Ref> unique_trigger_into_py(DataTrigger trigger) { return py::wrap(UniqueTrigger{std::move(trigger)}); }

}  // namespace kvt::yaml_schemas

namespace kvt::py {

using yaml_schemas::DataTrigger;
using yaml_schemas::DataTriggerMetadata;
using yaml_schemas::DataTriggerTypes;
using yaml_schemas::GlobalTrigger;
using yaml_schemas::ScheduledTrigger;
using yaml_schemas::ScheduledTriggerMetadata;
using yaml_schemas::UniqueTrigger;
using records::construct;
using records::param;
using records::readonly_property;

namespace {

Result<Ref> clone_with_new_target_table(const DataTrigger& self, const Args& args) {
  auto table = args.get<std::string>(0);
  if (!table) return fail(std::move(table.error()));
  auto copy = yaml_schemas::with_target_table(self, *table);
  if (!copy) return fail(exception_from_message("no entry found for key"));
  return wrap(std::move(*copy));
}

template <class Metadata>
ClassDef metadata_def(const char* name) {
  ClassDef d = class_def<Metadata>(name);
  d.text_signature = "(name, extra)";
  // `extra`: a dict (not another mapping) of str to str, in its iteration order.
  d.constructor = &constructor<Metadata, &construct<Metadata, param<&Metadata::name>, param<&Metadata::extra>>>;
  return d;
}

}  // namespace

ClassDef& Binding<DataTriggerTypes>::def() {
  static ClassDef& def = *new ClassDef(enum_class_def<DataTriggerTypes>("DataTriggerTypes", {.identity = true}));
  return def;
}

ClassDef& Binding<ScheduledTriggerMetadata>::def() {
  static ClassDef& def = *new ClassDef(metadata_def<ScheduledTriggerMetadata>("ScheduledTriggerMetadata"));
  return def;
}

ClassDef& Binding<DataTriggerMetadata>::def() {
  static ClassDef& def = *new ClassDef(metadata_def<DataTriggerMetadata>("DataTriggerMetadata"));
  return def;
}

ClassDef& Binding<ScheduledTrigger>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = ScheduledTrigger;
    ClassDef d = class_def<T>("ScheduledTrigger");
    d.text_signature = "(cron_schedule, metadata)";
    d.constructor = &constructor<T, &construct<T, param<&T::cron_schedule>, param<&T::metadata>>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<DataTrigger>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = DataTrigger;
    ClassDef d = class_def<T>("DataTrigger");
    d.text_signature = "(config, kind, service, metadata)";
    d.constructor = &constructor<T, &construct<T, param<&T::config>, param<&T::kind>, param<&T::service>,
                                               param<&T::metadata>>>;
    d.methods = {method<T, "clone_with_new_target_table", "(new_table_name)", &clone_with_new_target_table>(d)};
    return d;
  }());
  return def;
}

ClassDef& Binding<GlobalTrigger>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = GlobalTrigger;
    ClassDef d = class_def<T>("GlobalTrigger");
    d.text_signature = "(trigger)";
    d.doc = "A trigger that applies to all inputs";
    d.constructor = &constructor<T, &construct<T, param<&T::trigger>>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<UniqueTrigger>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = UniqueTrigger;
    ClassDef d = class_def<T>("UniqueTrigger");
    d.text_signature = "(trigger)";
    d.doc = "A trigger that applies to a single input";
    d.constructor = &constructor<T, &construct<T, param<&T::trigger>>>;
    d.properties = {readonly_property<&T::trigger>("trigger")};
    return d;
  }());
  return def;
}

}  // namespace kvt::py
