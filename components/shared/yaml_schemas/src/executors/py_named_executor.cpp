#include "yaml_schemas/executors/py_named_executor.hpp"

#include "records/python_class.hpp"
#include "result/try.hpp"
#include "yaml_schemas/executors/py_executor.hpp"

namespace kvt::yaml_schemas {

namespace {

py::Result<std::optional<std::uint64_t>> optional_u64(const py::Args& args, std::size_t i) {
  if (args[i] == nullptr || args[i] == Py_None) return std::optional<std::uint64_t>{};
  auto v = py::extract_u64(args[i]);
  // The interpreter's OverflowError stays as it is; a TypeError names the argument.
  if (!v) return py::fail(py::argument_error(args.name(i), std::move(v.error())));
  return std::optional<std::uint64_t>(*v);
}

}  // namespace

// The failure mode stays a text on the Python side, so that authors need not import the
// enumeration; its text is judged only after every argument has been converted.
py::Result<OrchestrationConfig> make_orchestration_config(const py::Args& args) {
  OrchestrationConfig out;
  KVT_TRY_ASSIGN(max_parallelism, optional_u64(args, 0));
  out.max_parallelism = max_parallelism;
  KVT_TRY_ASSIGN(mode, args.optional<std::string>(1));
  KVT_TRY_ASSIGN(timeout, optional_u64(args, 2));
  out.promise_verification_timeout_secs = timeout;
  if (mode) {
    if (*mode == "fail-fast") {
      out.failure_mode = FailureMode::FailFast;
    } else if (*mode == "continue") {
      out.failure_mode = FailureMode::Continue;
    } else {
      return py::fail(py::value_error("invalid failure_mode `" + *mode + "`: expected `continue` or `fail-fast`"));
    }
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
  static constexpr std::string_view doc =
      "Global scheduler settings for a multi-compute data product.\n"
      "\n"
      "With a single `executor`, scheduler settings (`max_parallelism`,\n"
      "`failure_mode`, `promise_verification_timeout_secs`) live inside the\n"
      "executor's `config` object. With N executors there is exactly one\n"
      "scheduler driving one global DAG, so these settings move to this\n"
      "top-level block — per-executor copies of the same keys are ignored.";
  static constexpr std::string_view text_signature =
      "(max_parallelism=None, failure_mode=None, promise_verification_timeout_secs=None)";
  static py::Result<T> construct(const py::Args& args) { return yaml_schemas::make_orchestration_config(args); }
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

namespace kvt::py {

using yaml_schemas::FailureMode;

ClassDef& Binding<FailureMode>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = enum_class_def<FailureMode>("FailureMode", {.identity = true});
    d.doc = "How model failures propagate across the multi-compute scheduler's DAG.";
    return d;
  }());
  return def;
}

ClassDef& Binding<yaml_schemas::NamedExecutor>::def() { return records::PyClass<yaml_schemas::NamedExecutor>::def(); }
ClassDef& Binding<yaml_schemas::OrchestrationConfig>::def() {
  return records::PyClass<yaml_schemas::OrchestrationConfig>::def();
}

}  // namespace kvt::py
