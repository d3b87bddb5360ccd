/*
 * Plain structs hold the event payloads, and the tables in kvt::records tie their members to JSON
 * keys; there is no parsing logic here. An outcome is nested: PolicyEvaluationResult holds a
 * union, the union holds a one-member wrapper, and the wrapper's key says whether the rule was
 * satisfied or violated. A member added to a struct also needs an entry in its table further down,
 * as nothing else links it to the JSON. The tables skip keys they do not list, so an extra key in
 * a payload is no error.
 */
#pragma once
// Payloads of the policy engine's events: policies loaded, inserted, upserted and removed, rules
// evaluated, and the outcome of an evaluation (satisfied, or violated with a consequence). Maps
// (`parameters`, `state`) must be JSON objects; a key repeated inside one keeps its last value.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dp_api_client/models/kind_tag.hpp"
#include "json/value.hpp"
#include "records_declare/declare.hpp"

namespace kvt::dp_api_client::models {

// Terminate has the value 0, so a payload built in code without a consequence carries the first
// enumerator, Terminate, and not a neutral "unset" value.
enum class Consequence : std::uint8_t { Terminate, Stop, Warn };

// An aggregate: positional initialization follows the member order, and `parameters` and `state`
// are neighbours of the same type, so swapping them still compiles.
struct InsertedPolicyInstance {
  std::string policy_name;
  std::int64_t policy_rule_id = 0;
  json::Object parameters;
  json::Object state;
  Consequence consequence{};
  std::optional<std::string> description;
};

struct RemovePolicyRule {
  std::int64_t policy_rule_id = 0;
};

struct UpsertPolicy {
  std::string policy_name;
};

// Holds rule ids, the same 64-bit integers as `policy_rule_id` elsewhere, and not policy names as
// in UpsertPolicy.
struct LoadedPolicies {
  std::vector<std::int64_t> policies;
};

struct PolicyEvaluationRule {
  // Optional, so a rule can be listed without an id; check it before use, while `query` beside it
  // is required.
  std::optional<std::int64_t> rule;
  json::Value query;  // any JSON value; the key must be given, null counts as given
};

struct PolicyEvaluation {
  std::vector<PolicyEvaluationRule> rules;
};

struct PolicyEvaluationOutcomeOneOfPolicySatisfied {
  std::int64_t policy_rule_id = 0;
  json::Object state;
};

// Carries what the satisfied case has (rule id and state) plus the consequence and a message, so
// code that needs just the id or state still has to look into both arms.
struct PolicyEvaluationOutcomeOneOf1PolicyViolation {
  std::int64_t policy_rule_id = 0;
  Consequence consequence{};
  std::string message;
  json::Object state;
};

struct PolicyEvaluationOutcomeOneOf {
  PolicyEvaluationOutcomeOneOfPolicySatisfied policy_satisfied;
};
struct PolicyEvaluationOutcomeOneOf1 {
  PolicyEvaluationOutcomeOneOf1PolicyViolation policy_violation;
};

// A type of its own rather than an alias of std::variant, so that UnionOf below can be specialized
// for it by name. The inherited constructors let it be built straight from either wrapper. Built
// with no argument it holds the first alternative, that is "satisfied" with rule id 0, so a
// default outcome must not be taken for a real evaluation.
struct PolicyEvaluationOutcome : std::variant<PolicyEvaluationOutcomeOneOf, PolicyEvaluationOutcomeOneOf1> {
  using variant::variant;
};

// Example: {"result": {"PolicyViolation": {"policy_rule_id": 7, "consequence": "Stop", "message":
// "m", "state": {}}}} gives a `result` with index 1, whose policy_violation has rule id 7 and
// Consequence::Stop.
struct PolicyEvaluationResult {
  PolicyEvaluationOutcome result;
};

}  // namespace kvt::dp_api_client::models

namespace kvt::records {

template <>
struct EnumOf<dp_api_client::models::Consequence> {
  static constexpr std::string_view name = "Consequence";
  // Words are paired with enumerators by position alone: index 1 is "Stop" and Consequence::Stop
  // is 1. Reordering one side without the other would silently change the meaning of payloads, and
  // a new enumerator needs a larger array.
  static constexpr std::array<std::string_view, 3> tokens{"Terminate", "Stop", "Warn"};
};

template <>
struct RecordOf<dp_api_client::models::InsertedPolicyInstance> {
  using T = dp_api_client::models::InsertedPolicyInstance;
  static constexpr std::string_view name = "InsertedPolicyInstance";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The string is the JSON key and the member pointer says where its value goes, so a C++ member
  // can be renamed without changing the wire format, but the string cannot.
  static constexpr auto fields = std::tuple{
      field<&T::policy_name>("policy_name"),
      field<&T::policy_rule_id>("policy_rule_id"),
      field<&T::parameters>("parameters"),
      field<&T::state>("state"),
      field<&T::consequence>("consequence"),
      field<&T::description>("description"),
  };
};

template <>
struct RecordOf<dp_api_client::models::RemovePolicyRule> {
  using T = dp_api_client::models::RemovePolicyRule;
  static constexpr std::string_view name = "RemovePolicyRule";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::policy_rule_id>("policy_rule_id")};
};

template <>
struct RecordOf<dp_api_client::models::UpsertPolicy> {
  using T = dp_api_client::models::UpsertPolicy;
  static constexpr std::string_view name = "UpsertPolicy";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::policy_name>("policy_name")};
};

template <>
struct RecordOf<dp_api_client::models::LoadedPolicies> {
  using T = dp_api_client::models::LoadedPolicies;
  static constexpr std::string_view name = "LoadedPolicies";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::policies>("policies")};
};

template <>
struct RecordOf<dp_api_client::models::PolicyEvaluationRule> {
  using T = dp_api_client::models::PolicyEvaluationRule;
  static constexpr std::string_view name = "PolicyEvaluationRule";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::rule>("rule"),
      field<&T::query>("query"),
  };
};

template <>
struct RecordOf<dp_api_client::models::PolicyEvaluation> {
  using T = dp_api_client::models::PolicyEvaluation;
  static constexpr std::string_view name = "PolicyEvaluation";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::rules>("rules")};
};

template <>
struct RecordOf<dp_api_client::models::PolicyEvaluationOutcomeOneOfPolicySatisfied> {
  using T = dp_api_client::models::PolicyEvaluationOutcomeOneOfPolicySatisfied;
  static constexpr std::string_view name = "PolicyEvaluationOutcomeOneOfPolicySatisfied";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::policy_rule_id>("policy_rule_id"),
      field<&T::state>("state"),
  };
};

template <>
struct RecordOf<dp_api_client::models::PolicyEvaluationOutcomeOneOf1PolicyViolation> {
  using T = dp_api_client::models::PolicyEvaluationOutcomeOneOf1PolicyViolation;
  static constexpr std::string_view name = "PolicyEvaluationOutcomeOneOf1PolicyViolation";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::policy_rule_id>("policy_rule_id"),
      field<&T::consequence>("consequence"),
      field<&T::message>("message"),
      field<&T::state>("state"),
  };
};

template <>
struct RecordOf<dp_api_client::models::PolicyEvaluationOutcomeOneOf> {
  using T = dp_api_client::models::PolicyEvaluationOutcomeOneOf;
  static constexpr std::string_view name = "PolicyEvaluationOutcomeOneOf";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The key is capitalized, unlike the member it fills. It is what separates this arm from the
  // violation arm, whose key is "PolicyViolation".
  static constexpr auto fields = std::tuple{field<&T::policy_satisfied>("PolicySatisfied")};
};

template <>
struct RecordOf<dp_api_client::models::PolicyEvaluationOutcomeOneOf1> {
  using T = dp_api_client::models::PolicyEvaluationOutcomeOneOf1;
  static constexpr std::string_view name = "PolicyEvaluationOutcomeOneOf1";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::policy_violation>("PolicyViolation")};
};

template <>
struct UnionOf<dp_api_client::models::PolicyEvaluationOutcome> {
  static constexpr std::string_view name = "PolicyEvaluationOutcome";
  // Untagged: no separate word in the JSON names the arm, so the arm must be told from the
  // object's own content, here its single capitalized key.
  static constexpr Tagging tagging = Tagging::untagged;
  // The numbers are indexes into the std::variant base, so they must follow the order of its
  // alternatives: 0 is the satisfied wrapper, 1 the violation wrapper.
  static constexpr auto variants = std::tuple{
      struct_variant<0>("PolicyEvaluationOutcomeOneOf"),
      struct_variant<1>("PolicyEvaluationOutcomeOneOf1"),
  };
};

template <>
struct RecordOf<dp_api_client::models::PolicyEvaluationResult> {
  using T = dp_api_client::models::PolicyEvaluationResult;
  static constexpr std::string_view name = "PolicyEvaluationResult";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::result>("result")};
};

}  // namespace kvt::records

namespace kvt::json {
// The body is empty because all behaviour comes from the base. The specialization has to be
// declared before any code that would instantiate Codec for this enum, which is why it sits in the
// header beside the type.
template <>
struct Codec<dp_api_client::models::Consequence> : ExactEnumCodec<dp_api_client::models::Consequence> {};
}  // namespace kvt::json
