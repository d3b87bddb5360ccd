/*
 * Each payload is a plain struct with a table in kvt::records that maps its members to JSON keys
 * and skips unlisted ones. Most of them carry a `task_id`, which is how a start can be matched
 * with the later end or skip of the same work; notifications, state changes and accesses have
 * none. Timestamps stay text, so comparing or subtracting them is left to the code that uses them.
 * Subject and DataProductState come from the neighbouring headers, so a change to their wire form
 * also changes the payloads here.
 */
#pragma once
// Payloads of the events that follow a data product's work: runs and model executions that start,
// end or are skipped, provisioning, notifications, state changes and output accesses.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "dp_api_client/models/status.hpp"
#include "dp_api_client/models/subject.hpp"
#include "dp_api_client/models/uuid.hpp"
#include "json/inline_text.hpp"
#include "json/value.hpp"
#include "records_declare/declare.hpp"

namespace kvt::dp_api_client::models {

// Has the same shape as Provisioned, but being a separate type lets a variant or an overload set
// tell the two events apart.
struct RunStarted {
  Uuid task_id;
};

// The result of one run, not a summary of many: the counts over all runs are in RunStatsOverview
// of the status answer.
struct RunStats {
  bool success = false;
  // Start and end are neighbours of one type, so swapping them in a positional initializer
  // compiles without a warning.
  json::InlineText start_timestamp;
  json::InlineText end_timestamp;
  // Ids compare by their 16 bytes, so the same task matches whichever letter case or text form the
  // data plane used for it.
  Uuid task_id;
  std::optional<std::string> stacktrace;
};

struct StreamingRunReady {
  Uuid task_id;
  json::InlineText timestamp;
};

struct ModelExecutionStarted {
  std::string model;
  Uuid task_id;
};

// Ends what ModelExecutionStarted began; a task can involve several models, so match on `task_id`
// and `model` together.
struct ModelExecutionCompleted {
  Uuid task_id;
  std::string model;
  bool success = false;
  // Nothing in the type ties this to `success`: a failed execution may come without a stacktrace,
  // so test the optional itself and not the flag.
  std::optional<std::string> stacktrace;
};

struct ModelExecutionSkipped {
  Uuid task_id;
  std::string model;
  // Required here, whereas the reason of a SkipRun is optional.
  std::string reason;
};

struct Provisioned {
  Uuid task_id;
};

// Concerns the run as a whole and so names no model, unlike ModelExecutionSkipped.
struct SkipRun {
  Uuid task_id;
  std::optional<std::string> reason;
};

struct Notification {
  std::string level;  // free text: no set of levels is enforced
  std::string message;
};

// `context` and `error` of a state change come as a text from some data planes and as an object
// from others; both are kept, so that no answer fails the whole event list over it.
struct TextOrObject : std::variant<std::string, json::Object> {
  using variant::variant;
};

// Both optionals can be empty whatever the state is: a Failed state does not promise an `error`.
// When one is set, the variant inside still has to be asked whether it holds a text or an object.
struct StateUpdate {
  DataProductState state{};
  std::optional<TextOrObject> context;
  json::InlineText timestamp;
  std::optional<TextOrObject> error;
};

struct Access {
  // A union of five kinds of caller, so there is no single name to read from it; visit the arms.
  Subject caller_identity;
  std::string output_name;
  json::InlineText timestamp;
};

}  // namespace kvt::dp_api_client::models

namespace kvt::records {

template <>
struct RecordOf<dp_api_client::models::RunStarted> {
  using T = dp_api_client::models::RunStarted;
  static constexpr std::string_view name = "RunStarted";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::task_id>("task_id")};
};

template <>
struct RecordOf<dp_api_client::models::RunStats> {
  using T = dp_api_client::models::RunStats;
  static constexpr std::string_view name = "RunStats";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // Keys and members are paired one by one. As the two timestamps share a type, pointing a key at
  // the wrong one would not be caught by the compiler.
  static constexpr auto fields = std::tuple{
      field<&T::success>("success"),
      field<&T::start_timestamp>("start_timestamp"),
      field<&T::end_timestamp>("end_timestamp"),
      field<&T::task_id>("task_id"),
      field<&T::stacktrace>("stacktrace"),
  };
};

template <>
struct RecordOf<dp_api_client::models::StreamingRunReady> {
  using T = dp_api_client::models::StreamingRunReady;
  static constexpr std::string_view name = "StreamingRunReady";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::task_id>("task_id"),
      field<&T::timestamp>("timestamp"),
  };
};

template <>
struct RecordOf<dp_api_client::models::ModelExecutionStarted> {
  using T = dp_api_client::models::ModelExecutionStarted;
  static constexpr std::string_view name = "ModelExecutionStarted";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::model>("model"),
      field<&T::task_id>("task_id"),
  };
};

template <>
struct RecordOf<dp_api_client::models::ModelExecutionCompleted> {
  using T = dp_api_client::models::ModelExecutionCompleted;
  static constexpr std::string_view name = "ModelExecutionCompleted";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::task_id>("task_id"),
      field<&T::model>("model"),
      field<&T::success>("success"),
      field<&T::stacktrace>("stacktrace"),
  };
};

template <>
struct RecordOf<dp_api_client::models::ModelExecutionSkipped> {
  using T = dp_api_client::models::ModelExecutionSkipped;
  static constexpr std::string_view name = "ModelExecutionSkipped";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::task_id>("task_id"),
      field<&T::model>("model"),
      field<&T::reason>("reason"),
  };
};

template <>
struct RecordOf<dp_api_client::models::Provisioned> {
  using T = dp_api_client::models::Provisioned;
  static constexpr std::string_view name = "Provisioned";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::task_id>("task_id")};
};

template <>
struct RecordOf<dp_api_client::models::SkipRun> {
  using T = dp_api_client::models::SkipRun;
  static constexpr std::string_view name = "SkipRun";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::task_id>("task_id"),
      field<&T::reason>("reason"),
  };
};

template <>
struct RecordOf<dp_api_client::models::Notification> {
  using T = dp_api_client::models::Notification;
  static constexpr std::string_view name = "Notification";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::level>("level"),
      field<&T::message>("message"),
  };
};

template <>
struct UnionOf<dp_api_client::models::TextOrObject> {
  static constexpr std::string_view name = "TextOrObject";
  static constexpr Tagging tagging = Tagging::untagged;
  // A JSON value is never a string and an object at once, so the two arms cannot both fit: "disk
  // full" gives index 0 and {"code": 5} gives index 1. A number or an array fits neither. The arms
  // are declared with `variant` and not `struct_variant`, as they hold a bare text or map and not
  // a struct with its own field table.
  static constexpr auto variants = std::tuple{variant<0>("Text"), variant<1>("Object")};
};

template <>
struct RecordOf<dp_api_client::models::StateUpdate> {
  using T = dp_api_client::models::StateUpdate;
  static constexpr std::string_view name = "StateUpdate";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // `state` and `timestamp` are plain members while `context` and `error` are optional; that
  // difference comes from the member types, not from anything in this table.
  static constexpr auto fields = std::tuple{
      field<&T::state>("state"),
      field<&T::context>("context"),
      field<&T::timestamp>("timestamp"),
      field<&T::error>("error"),
  };
};

template <>
struct RecordOf<dp_api_client::models::Access> {
  using T = dp_api_client::models::Access;
  static constexpr std::string_view name = "Access";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::caller_identity>("caller_identity"),
      field<&T::output_name>("output_name"),
      field<&T::timestamp>("timestamp"),
  };
};

}  // namespace kvt::records
