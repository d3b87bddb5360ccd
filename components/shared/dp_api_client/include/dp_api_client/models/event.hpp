#pragma once
// The event log of a running data product (GET /v1/events): `Event` with its kind, and the
// content union `EventContent` whose 22 arms each pair a kind tag ("type") with that kind's payload
// ("data").
//
// Two lists of kinds exist and nothing converts between them: `EventKind` types an event's own
// `type` and filters the request (21 values, "AllExpectationChecked" without the "s", no
// "TriggerReceived"), while the content's tags are the 22 names of the arms. Reading an event does
// not compare the two.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "dp_api_client/models/check_payloads.hpp"
#include "dp_api_client/models/kind_tag.hpp"
#include "dp_api_client/models/policy_payloads.hpp"
#include "dp_api_client/models/run_payloads.hpp"
#include "dp_api_client/models/uuid.hpp"
#include "json/inline_text.hpp"
#include "json/unions.hpp"
#include "json/value.hpp"
#include "records_declare/declare.hpp"

namespace kvt::dp_api_client::models {

enum class EventKind : std::uint8_t {
  AllPromisesChecked,
  AllExpectationChecked,
  Access,
  CheckedExpectation,
  CheckedPromise,
  InsertedPolicyInstance,
  LoadedPolicies,
  Notification,
  PolicyEvaluationResult,
  PolicyEvaluation,
  Provisioned,
  RemovePolicyRule,
  RunStarted,
  RunStats,
  SkipRun,
  ModelExecutionStarted,
  ModelExecutionCompleted,
  ModelExecutionSkipped,
  StatusUpdate,
  StreamingRunReady,
  UpsertPolicy,
};

// The wire text of a kind, as the event's `type` holds it and the request's filter sends it.
std::string_view wire_name(EventKind kind);

// One arm of the content union: the payload and the tag that names its kind.
template <class Payload, Word Tag>
struct ContentArm {
  Payload data{};
  KindTag<Tag> type;
};

using EventContentOneOf = ContentArm<Access, "Access">;
using EventContentOneOf1 = ContentArm<AllPromisesChecked, "AllPromisesChecked">;
using EventContentOneOf2 = ContentArm<AllExpectationsChecked, "AllExpectationsChecked">;
using EventContentOneOf3 = ContentArm<CheckedExpectation, "CheckedExpectation">;
using EventContentOneOf4 = ContentArm<CheckedPromise, "CheckedPromise">;
using EventContentOneOf5 = ContentArm<InsertedPolicyInstance, "InsertedPolicyInstance">;
using EventContentOneOf6 = ContentArm<LoadedPolicies, "LoadedPolicies">;
using EventContentOneOf7 = ContentArm<Notification, "Notification">;
using EventContentOneOf8 = ContentArm<PolicyEvaluation, "PolicyEvaluation">;
using EventContentOneOf9 = ContentArm<PolicyEvaluationResult, "PolicyEvaluationResult">;
using EventContentOneOf10 = ContentArm<Provisioned, "Provisioned">;
using EventContentOneOf11 = ContentArm<RemovePolicyRule, "RemovePolicyRule">;
using EventContentOneOf12 = ContentArm<RunStarted, "RunStarted">;
using EventContentOneOf13 = ContentArm<RunStats, "RunStats">;
using EventContentOneOf14 = ContentArm<SkipRun, "SkipRun">;
using EventContentOneOf15 = ContentArm<StreamingRunReady, "StreamingRunReady">;
using EventContentOneOf16 = ContentArm<ModelExecutionStarted, "ModelExecutionStarted">;
using EventContentOneOf17 = ContentArm<ModelExecutionCompleted, "ModelExecutionCompleted">;
using EventContentOneOf18 = ContentArm<ModelExecutionSkipped, "ModelExecutionSkipped">;
using EventContentOneOf19 = ContentArm<StateUpdate, "StatusUpdate">;  // the tag is not the payload's name
using EventContentOneOf20 = ContentArm<json::Value, "TriggerReceived">;  // any JSON value, kept as sent
using EventContentOneOf21 = ContentArm<UpsertPolicy, "UpsertPolicy">;

struct EventContent
    : std::variant<EventContentOneOf, EventContentOneOf1, EventContentOneOf2, EventContentOneOf3, EventContentOneOf4,
                   EventContentOneOf5, EventContentOneOf6, EventContentOneOf7, EventContentOneOf8, EventContentOneOf9,
                   EventContentOneOf10, EventContentOneOf11, EventContentOneOf12, EventContentOneOf13,
                   EventContentOneOf14, EventContentOneOf15, EventContentOneOf16, EventContentOneOf17,
                   EventContentOneOf18, EventContentOneOf19, EventContentOneOf20, EventContentOneOf21> {
  using variant::variant;
};

struct Event {
  EventKind type{};
  json::InlineText timestamp;  // as received, not parsed; held in place (timestamps fit)
  Uuid id;
  std::optional<Uuid> parent_id;
  EventContent content;
};

}  // namespace kvt::dp_api_client::models

namespace kvt::records {

template <>
struct EnumOf<dp_api_client::models::EventKind> {
  static constexpr std::string_view name = "EventKind";
  static constexpr std::array<std::string_view, 21> tokens{
      "AllPromisesChecked",     "AllExpectationChecked", "Access",
      "CheckedExpectation",     "CheckedPromise",        "InsertedPolicyInstance",
      "LoadedPolicies",         "Notification",          "PolicyEvaluationResult",
      "PolicyEvaluation",       "Provisioned",           "RemovePolicyRule",
      "RunStarted",             "RunStats",              "SkipRun",
      "ModelExecutionStarted",  "ModelExecutionCompleted", "ModelExecutionSkipped",
      "StatusUpdate",           "StreamingRunReady",     "UpsertPolicy",
  };
};

template <class Payload, dp_api_client::models::Word Tag>
struct RecordOf<dp_api_client::models::ContentArm<Payload, Tag>> {
  using T = dp_api_client::models::ContentArm<Payload, Tag>;
  static constexpr std::string_view name = "EventContentArm";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::data>("data"),
      field<&T::type>("type"),
  };
};

template <>
struct UnionOf<dp_api_client::models::EventContent> {
  static constexpr std::string_view name = "EventContent";
  static constexpr Tagging tagging = Tagging::untagged;
  static constexpr auto variants = std::tuple{
      struct_variant<0>("EventContentOneOf"),     struct_variant<1>("EventContentOneOf1"),
      struct_variant<2>("EventContentOneOf2"),    struct_variant<3>("EventContentOneOf3"),
      struct_variant<4>("EventContentOneOf4"),    struct_variant<5>("EventContentOneOf5"),
      struct_variant<6>("EventContentOneOf6"),    struct_variant<7>("EventContentOneOf7"),
      struct_variant<8>("EventContentOneOf8"),    struct_variant<9>("EventContentOneOf9"),
      struct_variant<10>("EventContentOneOf10"),  struct_variant<11>("EventContentOneOf11"),
      struct_variant<12>("EventContentOneOf12"),  struct_variant<13>("EventContentOneOf13"),
      struct_variant<14>("EventContentOneOf14"),  struct_variant<15>("EventContentOneOf15"),
      struct_variant<16>("EventContentOneOf16"),  struct_variant<17>("EventContentOneOf17"),
      struct_variant<18>("EventContentOneOf18"),  struct_variant<19>("EventContentOneOf19"),
      struct_variant<20>("EventContentOneOf20"),  struct_variant<21>("EventContentOneOf21"),
  };
};

template <>
struct RecordOf<dp_api_client::models::Event> {
  using T = dp_api_client::models::Event;
  static constexpr std::string_view name = "Event";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::type>("type"),
      field<&T::timestamp>("timestamp"),
      field<&T::id>("id"),
      field<&T::parent_id>("parent_id"),
      field<&T::content>("content"),
  };
};

}  // namespace kvt::records

namespace kvt::json {

template <>
struct Codec<dp_api_client::models::EventKind> : ExactEnumCodec<dp_api_client::models::EventKind> {};

// The content union read as the untagged union it is declared as, with one shortcut: every arm
// demands its own tag, so at most one arm can read a value, the one its tag names. That arm alone is
// tried, which gives what trying all 22 in order gives, without reading the payload 22 times.
template <>
struct Codec<dp_api_client::models::EventContent> : UntaggedCodec<dp_api_client::models::EventContent> {
  using Content = dp_api_client::models::EventContent;
  // From text, the arm its plain-string tag names is read straight from the text (into the content
  // in place, with `read_into`); anything else is read whole into a tree first, and what is not JSON
  // fails there with its own message.
  static Result<Content> read(TextReader& r);
  static Status read_into(TextReader& r, Content& out);
  static Result<Content> read(const Value& v, Tree mode);
};

// An event read as its record, with one difference from text: the values of keys it does not know
// are skipped within the nesting limit of the values it keeps, so that an event list refuses
// arrays and objects nested too deep wherever they stand ("recursion limit exceeded").
template <>
struct Codec<dp_api_client::models::Event> : RecordCodec<dp_api_client::models::Event> {
  using Event = dp_api_client::models::Event;
  using RecordCodec<Event>::read;
  static Result<Event> read(TextReader& r);
  static Status read_into(TextReader& r, Event& out);
};

}  // namespace kvt::json
