#pragma once
// User functions: named pieces of the data product's own code that serve lifecycle phases, each
// optionally on a compute of its own instead of the transform executor. Only carried: no source
// path, phase tag or driver scheme is checked here.
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "records/record.hpp"

namespace kvt::yaml_schemas {

struct UserFunctionCompute {
  std::string driver;
  std::optional<std::string> service;  // absent differs from an empty text
  friend bool operator==(const UserFunctionCompute&, const UserFunctionCompute&) = default;
};

struct UserFunction {
  std::string name;
  std::string source;
  std::vector<std::string> lifecycle;
  std::optional<UserFunctionCompute> compute;  // none: shares the transform executor
  friend bool operator==(const UserFunction&, const UserFunction&) = default;
};

}  // namespace kvt::yaml_schemas

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::UserFunctionCompute> {
  using T = yaml_schemas::UserFunctionCompute;
  static constexpr std::string_view name = "UserFunctionCompute";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::driver>("driver").required().read_only().documented(
          "Fully-qualified compute driver scheme (e.g. `kvt:kubernetes/compute:1.0.0`)."),
      field<&T::service>("service").default_none().read_only().documented("Optional infra-profile service for the compute driver."),  // optional
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::UserFunction> {
  using T = yaml_schemas::UserFunction;
  static constexpr std::string_view name = "UserFunction";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::name>("name").required().read_only().documented("Identifier for this function."),
      field<&T::source>("source").required().read_only().documented(
          "Entrypoint source path, relative to the data product root\n"
          "(e.g. `provision/__provision__.py`)."),
      // From Python: left out, the empty list; None is no list and is refused.
      field<&T::lifecycle>("lifecycle").defaulted().skip_if_empty().defaults_to("...").read_only().documented(
          "Lifecycle phase tag(s) this function serves (e.g. `provision`,\n"
          "`before_provision`, `after_provision`). Stored as free-form strings for\n"
          "now; a typed phase enum is deferred to the kernel-dispatch change."),
      field<&T::compute>("compute").default_none().read_only().documented(
          "Independent compute for this function. When omitted, the function shares\n"
          "the transform `executor`."),  // optional
  };
};
