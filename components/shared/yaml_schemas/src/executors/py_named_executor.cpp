#include "yaml_schemas/executors/py_named_executor.hpp"

#include "records/python_class.hpp"
#include "yaml_schemas/executors/py_executor.hpp"

namespace kvt::py {

using yaml_schemas::FailureMode;
using yaml_schemas::NamedExecutor;
using yaml_schemas::OrchestrationConfig;
using records::construct;
using records::param;
using records::readonly_property;

namespace {

Result<std::optional<std::uint64_t>> optional_u64(const Args& args, std::size_t i) {
  if (args[i] == nullptr || args[i] == Py_None) return std::optional<std::uint64_t>{};
  auto v = extract_u64(args[i]);
  // The interpreter's OverflowError stays as it is; a TypeError names the argument.
  if (!v) return fail(argument_error(args.name(i), std::move(v.error())));
  return std::optional<std::uint64_t>(*v);
}

// The failure mode stays a text on the Python side, so that authors need not import the
// enumeration; its text is judged only after every argument has been converted.
Result<OrchestrationConfig> make_orchestration(const Args& args) {
  OrchestrationConfig out;
  auto max_parallelism = optional_u64(args, 0);
  if (!max_parallelism) return fail(std::move(max_parallelism.error()));
  out.max_parallelism = *max_parallelism;
  auto mode = args.optional<std::string>(1);
  if (!mode) return fail(std::move(mode.error()));
  auto timeout = optional_u64(args, 2);
  if (!timeout) return fail(std::move(timeout.error()));
  out.promise_verification_timeout_secs = *timeout;
  if (*mode) {
    if (**mode == "fail-fast") {
      out.failure_mode = FailureMode::FailFast;
    } else if (**mode == "continue") {
      out.failure_mode = FailureMode::Continue;
    } else {
      return fail(value_error("invalid failure_mode `" + **mode + "`: expected `continue` or `fail-fast`"));
    }
  }
  return out;
}

}  // namespace

ClassDef& Binding<FailureMode>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = enum_class_def<FailureMode>("FailureMode", {.identity = true});
    d.doc = "How model failures propagate across the multi-compute scheduler's DAG.";
    return d;
  }());
  return def;
}

ClassDef& Binding<NamedExecutor>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = NamedExecutor;
    ClassDef d = class_def<T>("NamedExecutor");
    d.text_signature = "(name, models, executor)";
    d.doc =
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
    d.constructor = &constructor<T, &construct<T, param<&T::name>, param<&T::models>, param<&T::executor>>>;
    d.properties = {
        readonly_property<&T::name>("name",
                                    "Unique key for this executor within the data product. The scheduler\n"
                                    "uses it as the dispatch identity, and driver recovery recreates a\n"
                                    "failed executor by this key."),
        readonly_property<&T::models>("models",
                                      "Output model names this executor produces. Ownership must be disjoint\n"
                                      "across entries and every entry must own at least one model; the union\n"
                                      "must cover every transform-produced output model (the spec layer\n"
                                      "enforces coverage, the kernel re-validates at boot)."),
        readonly_property<&T::executor>("executor",
                                        "Full executor definition — identical shape to the legacy top-level\n"
                                        "`executor`."),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<OrchestrationConfig>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = OrchestrationConfig;
    ClassDef d = class_def<T>("OrchestrationConfig");
    d.text_signature = "(max_parallelism=None, failure_mode=None, promise_verification_timeout_secs=None)";
    d.doc =
        "Global scheduler settings for a multi-compute data product.\n"
        "\n"
        "With a single `executor`, scheduler settings (`max_parallelism`,\n"
        "`failure_mode`, `promise_verification_timeout_secs`) live inside the\n"
        "executor's `config` object. With N executors there is exactly one\n"
        "scheduler driving one global DAG, so these settings move to this\n"
        "top-level block — per-executor copies of the same keys are ignored.";
    d.constructor = &constructor<T, &make_orchestration>;
    d.properties = {
        readonly_property<&T::max_parallelism>("max_parallelism",
                                               "Maximum number of models to run concurrently across all executors.\n"
                                               "Defaults to 1 (sequential execution) when omitted. Must be at least 1\n"
                                               "— `0` is rejected by `Manifest::validate()`."),
        // A new FailureMode object on every read, not the class attribute.
        readonly_property<&T::failure_mode>("failure_mode",
                                            "How model failures propagate: `continue` (default — skip dependents,\n"
                                            "keep running independent models) or `fail-fast` (stop issuing work on\n"
                                            "the first failure)."),
        readonly_property<&T::promise_verification_timeout_secs>(
            "promise_verification_timeout_secs",
            "Timeout for promise verification after a model completes, in seconds.\n"
            "Absent → kernel default (300); 0 → verification may run indefinitely."),
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
