/*
 * Describes the trigger classes and the DataTriggerTypes enum to Python. Each PyClassOf
 * specialization lists what a class takes and shows, and the explicit instantiations near the end
 * build the bindings from these tables, so they have to follow them. DataTrigger is the one class
 * here with a method, which goes through clone_with_new_target_table to with_target_table and
 * turns its empty result into a Python exception.
 */
#include "yaml_schemas/triggers/py_triggers.hpp"
#include "yaml_schemas/common/py_service_reference.hpp"
#include "yaml_schemas/common/py_opaque_config.hpp"
#include "yaml_schemas/triggers/triggers.hpp"
#include "python_binding/function.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_enum.hpp"
#include "result/try.hpp"
#include "yaml_schemas/common/opaque_config.hpp"
#include "yaml_schemas/common/service_reference.hpp"

namespace kvt::yaml_schemas {

namespace {

// Returns a changed copy and leaves `self` as it was. The table name can only be replaced, not
// added: a config without a "target-table" entry gives the exception below.
py::Result<DataTrigger> clone_with_new_target_table(const DataTrigger& self, std::string_view new_table_name) {
  auto copy = with_target_table(self, new_table_name);
  if (!copy) return py::fail(py::exception_from_message("no entry found for key"));
  return std::move(*copy);
}

}  // namespace

}  // namespace kvt::yaml_schemas

namespace kvt::records {

using yaml_schemas::DataTrigger;
using yaml_schemas::DataTriggerMetadata;
using yaml_schemas::GlobalTrigger;
using yaml_schemas::ScheduledTrigger;
using yaml_schemas::ScheduledTriggerMetadata;
using yaml_schemas::UniqueTrigger;

// Apart from UniqueTrigger.trigger, these classes show no field: their content shows only in the
// written manifest. Every parameter is required; None only where the member is optional. `extra`
// is a dict (not another mapping) of str to str, taken in its iteration order.

template <>
struct PyClassOf<ScheduledTriggerMetadata> {
  using T = ScheduledTriggerMetadata;
  static constexpr std::string_view name = "ScheduledTriggerMetadata";
  static constexpr auto properties = none;
  // The metadata classes for scheduled and data triggers take the same two parameters but stay
  // separate types, so each trigger can ask for its own.
  static constexpr auto params = std::tuple{param<&T::name>("name"), param<&T::extra>("extra")};
};

template <>
struct PyClassOf<DataTriggerMetadata> {
  using T = DataTriggerMetadata;
  static constexpr std::string_view name = "DataTriggerMetadata";
  static constexpr auto properties = none;
  static constexpr auto params = std::tuple{param<&T::name>("name"), param<&T::extra>("extra")};
};

template <>
struct PyClassOf<ScheduledTrigger> {
  using T = ScheduledTrigger;
  static constexpr std::string_view name = "ScheduledTrigger";
  // No parameter list is given for this class, unlike the other triggers.
  static constexpr auto properties = none;
};

template <>
struct PyClassOf<DataTrigger> {
  using T = DataTrigger;
  static constexpr std::string_view name = "DataTrigger";
  static constexpr auto properties = none;
  // All four parts are passed in together; the method below is the way offered here to get a
  // trigger with another table name.
  static constexpr auto params = std::tuple{param<&T::config>("config"), param<&T::kind>("kind"),
                                            param<&T::service>("service"), param<&T::metadata>("metadata")};
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    // The method pointer is a template argument, so the function's signature determines how the
    // Python argument and the result are converted. The name given in py::arg is the keyword seen
    // from Python.
    return {py::typed_method<T, "clone_with_new_target_table", &yaml_schemas::clone_with_new_target_table>(
        d, nullptr, py::arg("new_table_name"))};
  }
};

template <>
struct PyClassOf<GlobalTrigger> {
  using T = GlobalTrigger;
  static constexpr std::string_view name = "GlobalTrigger";
  static constexpr auto properties = none;
  static constexpr std::string_view doc = "A trigger that applies to all inputs";
  static constexpr auto params = std::tuple{param<&T::trigger>("trigger")};
};

template <>
struct PyClassOf<UniqueTrigger> {
  using T = UniqueTrigger;
  static constexpr std::string_view name = "UniqueTrigger";
  static constexpr std::string_view doc = "A trigger that applies to a single input";
  static constexpr auto params = std::tuple{param<&T::trigger>("trigger")};
  // Can be read but not assigned, so a Python caller builds a new UniqueTrigger to hold another
  // trigger.
  static constexpr auto properties = std::tuple{property<&T::trigger>("trigger").read_only()};
};

}  // namespace kvt::records

namespace kvt::python_binding {

using yaml_schemas::DataTriggerTypes;

template struct Declared<yaml_schemas::ScheduledTriggerMetadata>;
template struct Declared<yaml_schemas::DataTriggerMetadata>;
template struct Declared<yaml_schemas::ScheduledTrigger>;
template struct Declared<yaml_schemas::DataTrigger>;
template struct Declared<yaml_schemas::GlobalTrigger>;
template struct Declared<yaml_schemas::UniqueTrigger>;

}  // namespace kvt::python_binding

template <>
struct kvt::records::PyEnumOf<kvt::yaml_schemas::DataTriggerTypes> {
  // Sets only the comparison mode; unlike for Predicate, no name or member list is given at this
  // place.
  static constexpr py::EnumCompare compare = py::EnumCompare::identity;
};

template struct kvt::py::Declared<kvt::yaml_schemas::DataTriggerTypes>;
