#pragma once
// What the body of a failure answer (status 400 to 599) is read into. The data plane describes its
// failures as {"message": ..., "status": ...}; any other JSON body is kept as the value it is.
// Every endpoint offers the same choice, so its entity types (`GetEventsError`, `StatusError`,
// `OutputsError`, `OutputConnectError`) are one type.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "json/value.hpp"
#include "records_declare/declare.hpp"

namespace kvt::dp_api_client::models {

struct ErrorResponse {
  std::string message;
  std::int32_t status = 0;
};

struct ErrorEntity : std::variant<ErrorResponse, json::Value> {
  using variant::variant;
};

}  // namespace kvt::dp_api_client::models

namespace kvt::dp_api_client {
using GetEventsError = models::ErrorEntity;
using StatusError = models::ErrorEntity;
using OutputsError = models::ErrorEntity;
using OutputConnectError = models::ErrorEntity;
}  // namespace kvt::dp_api_client

namespace kvt::records {

template <>
struct RecordOf<dp_api_client::models::ErrorResponse> {
  using T = dp_api_client::models::ErrorResponse;
  static constexpr std::string_view name = "ErrorResponse";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::message>("message"),
      field<&T::status>("status"),
  };
};

template <>
struct UnionOf<dp_api_client::models::ErrorEntity> {
  static constexpr std::string_view name = "ErrorEntity";
  static constexpr Tagging tagging = Tagging::untagged;
  static constexpr auto variants = std::tuple{struct_variant<0>("ErrorResponse"), variant<1>("UnknownValue")};
};

}  // namespace kvt::records
