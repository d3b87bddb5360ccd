/*
 * Status is the root: it holds the state and, when asked for, lists of FailureReason and
 * RpcDriverStatusInfo and one RunStatsOverview. The query flags sent by get_status ask for these
 * parts, so an empty optional may just mean that the part was not requested. The tables below map
 * members to JSON keys and skip others, and the two enums get their wire words from the EnumOf
 * tables.
 */
#pragma once
// The answer of GET /v1/status: the lifecycle state of a running data product and, on request, its
// failures, run statistics and RPC drivers. Optional fields read an absent key and null alike: the
// status check reads only `state`, and nothing of the system tells the other two apart.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dp_api_client/models/kind_tag.hpp"
#include "dp_api_client/models/uuid.hpp"
#include "json/value.hpp"
#include "records_declare/declare.hpp"

namespace kvt::dp_api_client::models {

// Also the type of StateUpdate::state in the events, so a new state or a changed word affects both
// answers.
enum class DataProductState : std::uint8_t { Started, Running, Failed };

// How a state is named in messages for users ("Running"), unlike its wire text ("RUNNING").
std::string_view display_name(DataProductState state);

enum class RpcDriverStatus : std::uint8_t { Starting, Ready, Error, Stopped };

// The rate is stored as received, neither computed from the two counts nor checked against them.
// The counts are 32-bit, so 2147483647 is the largest one they can hold.
struct RunStatsOverview {
  double success_rate = 0;
  std::int32_t total_runs = 0;
  std::int32_t successful_runs = 0;
};

struct FailureReason {
  std::string summary;
  // A null in the JSON leaves the optional empty instead of storing a null Value; any other JSON
  // value is kept as it is.
  std::optional<json::Value> details;
  std::string timestamp;  // as received: not parsed
  Uuid source;
};

struct RpcDriverStatusInfo {
  std::string name;
  std::string driver_type;
  std::string service_name;
  RpcDriverStatus status{};
};

struct Status {
  DataProductState state{};
  // An empty list differs from no list: [] gives a set optional with no elements, an absent key
  // gives an empty optional. Check the optional before looping.
  std::optional<std::vector<FailureReason>> failure_reasons;
  std::optional<RunStatsOverview> run_stats;
  std::optional<std::vector<RpcDriverStatusInfo>> rpc_drivers;
  // Used directly as a condition, this tests whether a value was given and not what it is: a
  // received false would still count as true. Dereference it or compare it with true.
  std::optional<bool> awaiting_provision;
};

}  // namespace kvt::dp_api_client::models

namespace kvt::records {

template <>
struct EnumOf<dp_api_client::models::DataProductState> {
  static constexpr std::string_view name = "DataProductState";
  // In enumerator order, the only link between word and value: "FAILED" at index 2 is Failed.
  // These are upper case, while the driver states below are lower case.
  static constexpr std::array<std::string_view, 3> tokens{"STARTED", "RUNNING", "FAILED"};
};

template <>
struct EnumOf<dp_api_client::models::RpcDriverStatus> {
  static constexpr std::string_view name = "RpcDriverStatus";
  static constexpr std::array<std::string_view, 4> tokens{"starting", "ready", "error", "stopped"};
};

template <>
struct RecordOf<dp_api_client::models::RunStatsOverview> {
  using T = dp_api_client::models::RunStatsOverview;
  static constexpr std::string_view name = "RunStatsOverview";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::success_rate>("success_rate"),
      field<&T::total_runs>("total_runs"),
      field<&T::successful_runs>("successful_runs"),
  };
};

template <>
struct RecordOf<dp_api_client::models::FailureReason> {
  using T = dp_api_client::models::FailureReason;
  static constexpr std::string_view name = "FailureReason";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::summary>("summary"),
      field<&T::details>("details"),
      field<&T::timestamp>("timestamp"),
      field<&T::source>("source"),
  };
};

template <>
struct RecordOf<dp_api_client::models::RpcDriverStatusInfo> {
  using T = dp_api_client::models::RpcDriverStatusInfo;
  static constexpr std::string_view name = "RpcDriverStatusInfo";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::name>("name"),
      field<&T::driver_type>("driver_type"),
      field<&T::service_name>("service_name"),
      field<&T::status>("status"),
  };
};

template <>
struct RecordOf<dp_api_client::models::Status> {
  using T = dp_api_client::models::Status;
  static constexpr std::string_view name = "Status";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::state>("state"),
      field<&T::failure_reasons>("failure_reasons"),
      field<&T::run_stats>("run_stats"),
      field<&T::rpc_drivers>("rpc_drivers"),
      field<&T::awaiting_provision>("awaiting_provision"),
  };
};

}  // namespace kvt::records

namespace kvt::json {
template <>
struct Codec<dp_api_client::models::DataProductState> : ExactEnumCodec<dp_api_client::models::DataProductState> {};
// Both codecs must be declared before code that would instantiate the generic Codec for these
// enums, so keep them in this header.
template <>
struct Codec<dp_api_client::models::RpcDriverStatus> : ExactEnumCodec<dp_api_client::models::RpcDriverStatus> {};
}  // namespace kvt::json
