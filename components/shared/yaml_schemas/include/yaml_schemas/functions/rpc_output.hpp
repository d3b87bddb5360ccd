#pragma once
// The remote-procedure interface of a data product: named ports, each served by an infra-profile
// service, and named functions with their request and response models and promised contracts.
// Names, models and contract texts are only carried here; the whole-manifest check judges them.
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "records/ordered_map.hpp"
#include "records/record.hpp"
#include "yaml_schemas/common/opaque_config.hpp"

namespace kvt::yaml_schemas {

struct RpcFunctionPromises {
  std::vector<std::string> contracts;
  friend bool operator==(const RpcFunctionPromises&, const RpcFunctionPromises&) = default;
};

struct RpcFunction {
  std::optional<std::string> description;
  std::string request_model;
  std::string response_model;
  std::optional<RpcFunctionPromises> promises;  // absent differs from promises of no contract
  friend bool operator==(const RpcFunction&, const RpcFunction&) = default;
};

struct RpcOutputPort {
  OpaqueConfig config;
  std::string service;
  friend bool operator==(const RpcOutputPort&, const RpcOutputPort&) = default;
};

// Both maps keep the order in which each name first came; a name given again replaces the value.
struct RpcOutput {
  records::OrderedMap<RpcOutputPort> ports;
  records::OrderedMap<RpcFunction> functions;
  friend bool operator==(const RpcOutput&, const RpcOutput&) = default;
};

}  // namespace kvt::yaml_schemas

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::RpcFunctionPromises> {
  using T = yaml_schemas::RpcFunctionPromises;
  static constexpr std::string_view name = "RpcFunctionPromises";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::contracts>("contracts").defaulted().skip_if_empty(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::RpcFunction> {
  using T = yaml_schemas::RpcFunction;
  static constexpr std::string_view name = "RpcFunction";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::description>("description"),  // optional
      field<&T::request_model>("request-model").alias("request").required(),
      field<&T::response_model>("response-model").alias("response").required(),
      field<&T::promises>("promises"),  // optional
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::RpcOutputPort> {
  using T = yaml_schemas::RpcOutputPort;
  static constexpr std::string_view name = "RpcOutputPort";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::config>("config").defaulted().skip_if_empty(),
      field<&T::service>("service").required(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::RpcOutput> {
  using T = yaml_schemas::RpcOutput;
  static constexpr std::string_view name = "RpcOutput";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::ports>("ports").defaulted().skip_if_empty(),
      field<&T::functions>("functions").defaulted().skip_if_empty(),
  };
};
