#pragma once
// The multi-compute block of a manifest: named executors, each owning a set of output models, and
// the settings of the one scheduler that drives them all. The rules that tie these to each other
// and to the output (unique names, disjoint ownership, ...) belong to the whole-manifest check;
// reading and construction accept any values of the right types.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "records/enums.hpp"
#include "records/record.hpp"
#include "yaml_schemas/executors/executor.hpp"

namespace kvt::yaml_schemas {

struct NamedExecutor {
  std::string name;
  std::vector<std::string> models;
  Executor executor;
  friend bool operator==(const NamedExecutor&, const NamedExecutor&) = default;
};

// How a model's failure propagates through the model graph.
enum class FailureMode : std::uint8_t { Continue, FailFast };

// Unset fields stay unset: the consumer's defaults are not filled in here.
struct OrchestrationConfig {
  std::optional<std::uint64_t> max_parallelism;
  std::optional<FailureMode> failure_mode;
  std::optional<std::uint64_t> promise_verification_timeout_secs;
  friend bool operator==(const OrchestrationConfig&, const OrchestrationConfig&) = default;
};

}  // namespace kvt::yaml_schemas

template <>
struct kvt::records::EnumOf<kvt::yaml_schemas::FailureMode> {
  static constexpr std::string_view name = "FailureMode";
  static constexpr std::array<std::string_view, 2> tokens{"continue", "fail-fast"};
  static constexpr bool tagged_value_typed = true;  // `!fail-fast now`: "invalid type: string \"now\", expected unit"
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::NamedExecutor> {
  using T = yaml_schemas::NamedExecutor;
  static constexpr std::string_view name = "NamedExecutor";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::name>("name").required().read_only().documented(
          "Unique key for this executor within the data product. The scheduler\n"
          "uses it as the dispatch identity, and driver recovery recreates a\n"
          "failed executor by this key."),
      field<&T::models>("models").required().read_only().documented(
          "Output model names this executor produces. Ownership must be disjoint\n"
          "across entries and every entry must own at least one model; the union\n"
          "must cover every transform-produced output model (the spec layer\n"
          "enforces coverage, the kernel re-validates at boot)."),  // written also when empty
      field<&T::executor>("executor").required().read_only().documented(
          "Full executor definition — identical shape to the legacy top-level\n"
          "`executor`."),
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::OrchestrationConfig> {
  using T = yaml_schemas::OrchestrationConfig;
  static constexpr std::string_view name = "OrchestrationConfig";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::max_parallelism>("max-parallelism").read_only().documented(
          "Maximum number of models to run concurrently across all executors.\n"
          "Defaults to 1 (sequential execution) when omitted. Must be at least 1\n"
          "— `0` is rejected by `Manifest::validate()`."),  // optional: absent, empty or null -> unset
      // Its property gives a new FailureMode object on every read, not the class attribute.
      field<&T::failure_mode>("failure-mode").read_only().documented(
          "How model failures propagate: `continue` (default — skip dependents,\n"
          "keep running independent models) or `fail-fast` (stop issuing work on\n"
          "the first failure)."),        // optional
      field<&T::promise_verification_timeout_secs>("promise-verification-timeout-secs").read_only().documented(
          "Timeout for promise verification after a model completes, in seconds.\n"
          "Absent → kernel default (300); 0 → verification may run indefinitely."),  // optional
  };
};
