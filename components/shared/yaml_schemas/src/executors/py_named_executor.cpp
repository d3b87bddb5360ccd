/*
 * Gives Python the classes NamedExecutor and OrchestrationConfig and the enumeration FailureMode.
 * Each PyClassOf or PyEnumOf specialization holds the Python-facing facts, and the matching
 * Declared instantiation emits the binding from them in this translation unit. NamedExecutor adds
 * only a name and a docstring to what the shared records code provides. OrchestrationConfig also
 * supplies its own constructor, which passes two counts through and turns the failure mode's text
 * into an enumerator.
 */
#include "yaml_schemas/executors/py_named_executor.hpp"
#include "yaml_schemas/executors/named_executor.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_enum.hpp"
#include "records_declare/read_enum.hpp"
#include "decode/messages.hpp"
#include "result/try.hpp"
#include "yaml_schemas/executors/py_executor.hpp"

namespace kvt::yaml_schemas {

// The failure mode stays a text on the Python side, so that authors need not import the
// enumeration; its text is judged only after every argument has been converted.
// The counts keep the interpreter's OverflowError as it is; a TypeError names the argument.
py::Result<OrchestrationConfig> make_orchestration_config(std::optional<std::uint64_t> max_parallelism,
                                                          std::optional<std::string> mode,
                                                          std::optional<std::uint64_t> timeout) {
  // Every setting starts as a default-constructed config has it, and only the arguments below
  // change that.
  OrchestrationConfig out;
  // No range check is made on either count: a given 0 is assigned as 0, while None arrives as an
  // empty optional.
  out.max_parallelism = max_parallelism;
  out.promise_verification_timeout_secs = timeout;
  // None leaves failure_mode at its starting value. An empty string is not None, so it goes
  // through the lookup like other text.
  if (mode) {
    using Modes = records::EnumTable<FailureMode>;
    // The lookup gives the text's index in the table, or a negative number when the text is not
    // there.
    const int member = Modes::find(*mode);
    if (member < 0)
      return py::fail(py::value_error("invalid failure_mode `" + *mode + "`: expected " + decode::one_of(Modes::expected)));
    // The index is cast straight to the enumerator, so index 1 becomes the enumerator with value
    // 1. The table's order must therefore match the enumerators' values.
    out.failure_mode = static_cast<FailureMode>(member);
  }
  return out;
}

}  // namespace kvt::yaml_schemas

namespace kvt::records {

using yaml_schemas::NamedExecutor;
using yaml_schemas::OrchestrationConfig;

template <>
struct PyClassOf<NamedExecutor> {
  using T = NamedExecutor;
  static constexpr std::string_view name = "NamedExecutor";
  static constexpr bool signature_declared = true;
  static constexpr std::string_view doc =
      "One executor in a multi-compute data product.\n"
      "\n"
      "Multi-compute internal orchestration splits the transform workload across\n"
      "several compute executors, each owning a disjoint subset of the output\n"
      "models. The kernel's transform scheduler walks the (global) model DAG and\n"
      "dispatches every model's execution to the executor that owns it, so a\n"
      "`when(...)` edge may cross executor boundaries.\n"
      "\n"
      "The nested `executor` reuses the legacy [`Executor`] shape verbatim\n"
      "(driver, service, config — including `transform` entrypoints and\n"
      "`model_transforms` — sensor, secrets); this struct only adds identity and\n"
      "model ownership on top.";
};

template <>
struct PyClassOf<OrchestrationConfig> {
  using T = OrchestrationConfig;
  static constexpr std::string_view name = "OrchestrationConfig";
  static constexpr bool signature_declared = true;
  static constexpr std::string_view doc =
      "Global scheduler settings for a multi-compute data product.\n"
      "\n"
      "With a single `executor`, scheduler settings (`max_parallelism`,\n"
      "`failure_mode`, `promise_verification_timeout_secs`) live inside the\n"
      "executor's `config` object. With N executors there is exactly one\n"
      "scheduler driving one global DAG, so these settings move to this\n"
      "top-level block — per-executor copies of the same keys are ignored.";
  // The order must follow the parameters of make_orchestration_config: `failure_mode` feeds its
  // second one, `mode`. With None as the default of all three, OrchestrationConfig() is a valid
  // call.
  static constexpr auto constructor_args = std::tuple{py::arg("max_parallelism") = py::none,
                                                      py::arg("failure_mode") = py::none,
                                                      py::arg("promise_verification_timeout_secs") = py::none};
  static constexpr auto construct = &yaml_schemas::make_orchestration_config;
};

}  // namespace kvt::records

namespace kvt::python_binding {

using yaml_schemas::FailureMode;

// These stay below the specializations, because C++ wants an explicit specialization declared
// before the first use that would instantiate it.
template struct Declared<yaml_schemas::NamedExecutor>;
template struct Declared<yaml_schemas::OrchestrationConfig>;

}  // namespace kvt::python_binding

template <>
struct kvt::records::PyEnumOf<kvt::yaml_schemas::FailureMode> {
  static constexpr std::string_view doc = "How model failures propagate across the multi-compute scheduler's DAG.";
  static constexpr py::EnumCompare compare = py::EnumCompare::identity;
};

template struct kvt::py::Declared<kvt::yaml_schemas::FailureMode>;
