#include "yaml_schemas/executors/py_named_executor.hpp"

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
  OrchestrationConfig out;
  out.max_parallelism = max_parallelism;
  out.promise_verification_timeout_secs = timeout;
  if (mode) {
    using Modes = records::EnumTable<FailureMode>;
    const int member = Modes::find(*mode);
    if (member < 0)
      return py::fail(py::value_error("invalid failure_mode `" + *mode + "`: expected " + decode::one_of(Modes::expected)));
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
  static constexpr auto params =
      std::tuple{param<&T::name>("name"), param<&T::models>("models"), param<&T::executor>("executor")};
  static constexpr auto properties = std::tuple{
      property<&T::name>("name").read_only().documented(
          "Unique key for this executor within the data product. The scheduler\n"
          "uses it as the dispatch identity, and driver recovery recreates a\n"
          "failed executor by this key."),
      property<&T::models>("models").read_only().documented(
          "Output model names this executor produces. Ownership must be disjoint\n"
          "across entries and every entry must own at least one model; the union\n"
          "must cover every transform-produced output model (the spec layer\n"
          "enforces coverage, the kernel re-validates at boot)."),
      property<&T::executor>("executor").read_only().documented(
          "Full executor definition — identical shape to the legacy top-level\n"
          "`executor`."),
  };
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
  static constexpr auto constructor_args = std::tuple{py::arg("max_parallelism") = py::none,
                                                      py::arg("failure_mode") = py::none,
                                                      py::arg("promise_verification_timeout_secs") = py::none};
  static constexpr auto construct = &yaml_schemas::make_orchestration_config;
  static constexpr auto properties = std::tuple{
      property<&T::max_parallelism>("max_parallelism").read_only().documented(
          "Maximum number of models to run concurrently across all executors.\n"
          "Defaults to 1 (sequential execution) when omitted. Must be at least 1\n"
          "— `0` is rejected by `Manifest::validate()`."),
      // A new FailureMode object on every read, not the class attribute.
      property<&T::failure_mode>("failure_mode").read_only().documented(
          "How model failures propagate: `continue` (default — skip dependents,\n"
          "keep running independent models) or `fail-fast` (stop issuing work on\n"
          "the first failure)."),
      property<&T::promise_verification_timeout_secs>("promise_verification_timeout_secs").read_only().documented(
          "Timeout for promise verification after a model completes, in seconds.\n"
          "Absent → kernel default (300); 0 → verification may run indefinitely."),
  };
};

}  // namespace kvt::records

namespace kvt::python_binding {

using yaml_schemas::FailureMode;

ClassDef& Binding<yaml_schemas::NamedExecutor>::def() { return records::PyClass<yaml_schemas::NamedExecutor>::def(); }
ClassDef& Binding<yaml_schemas::OrchestrationConfig>::def() {
  return records::PyClass<yaml_schemas::OrchestrationConfig>::def();
}

}  // namespace kvt::python_binding

template <>
struct kvt::records::PyEnumOf<kvt::yaml_schemas::FailureMode> {
  static constexpr std::string_view doc = "How model failures propagate across the multi-compute scheduler's DAG.";
  static constexpr py::EnumCompare compare = py::EnumCompare::identity;
};

kvt::py::ClassDef& kvt::py::Binding<kvt::yaml_schemas::FailureMode>::def() {
  return records::PyEnum<yaml_schemas::FailureMode>::def();
}
