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
      field<&T::driver>("driver").required(),
      field<&T::service>("service"),  // optional
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::UserFunction> {
  using T = yaml_schemas::UserFunction;
  static constexpr std::string_view name = "UserFunction";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::name>("name").required(),
      field<&T::source>("source").required(),
      field<&T::lifecycle>("lifecycle").defaulted().skip_if_empty(),
      field<&T::compute>("compute"),  // optional
  };
};
