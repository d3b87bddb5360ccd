/*
 * Declares the check payloads as plain structs and, beside them, the `RecordOf` and `UnionOf`
 * specialisations that pair each member with its JSON key. Four of the structs travel inside an
 * event: a content arm in event.hpp holds one under "data", and the tag next to it tells which one
 * was sent. `CheckedExpectation` goes one level deeper, since its `input` is a union with a "type"
 * tag of its own. A new member therefore needs both the struct and the `fields` tuple to change,
 * because a key that is not listed is skipped as unknown.
 */
#pragma once
// Payloads of the events that report checks of expectations (what a data product reads) and of
// promises (what it offers). The promise check of the platform functions reads `name` and `result`
// of `CheckedPromise`; the rest is carried as read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dp_api_client/models/kind_tag.hpp"
#include "json/inline_text.hpp"
#include "json/value.hpp"
#include "records_declare/declare.hpp"

namespace kvt::dp_api_client::models {

struct AllPromisesChecked {
  json::InlineText start;
  json::InlineText end;
  std::string result;
  // Empty is not the same as batch 0, so test the optional before using the number.
  std::optional<std::int64_t> streaming_batch_id;
};

// The keys here are a subset of those of `AllPromisesChecked`, and unknown keys are skipped, so
// the keys alone could not tell the two apart. The tag of the enclosing content arm does that.
struct AllExpectationsChecked {
  json::InlineText start;
  json::InlineText end;
  std::string result;
};

// An input taken from another data product's output.
struct ExpectationInputOneOf {
  std::string upstream_data_product;
  std::string output;
  // Holds no data. It reads only its own word, which is what makes this arm refuse a "source"
  // input.
  KindTag<"aggregate"> type;
};

// A source-aligned input read from a service.
struct ExpectationInputOneOf1 {
  std::string service;
  std::optional<std::string> source_name;
  KindTag<"source"> type;
};

// A struct derived from the variant, not an alias, so that it is a type of its own for `UnionOf`
// to be specialised on. The inherited constructors let either arm be assigned directly.
struct ExpectationInput : std::variant<ExpectationInputOneOf, ExpectationInputOneOf1> {
  using variant::variant;
};

struct CheckedExpectation {
  ExpectationInput input;
  json::InlineText start;
  json::InlineText end;
  // Free text, as is `type` below: no set of words is enforced on reading, so code that compares
  // them needs a branch for words it does not know.
  std::string result;
  std::string type;
  // An empty optional and an empty list are different states here; only the second says that a
  // list was given.
  std::optional<std::vector<std::string>> models;
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<json::Object> context;
};

// Unlike `CheckedExpectation` it has no `input`, but names an `output` and may carry a streaming
// batch.
struct CheckedPromise {
  json::InlineText start;
  json::InlineText end;
  std::string result;
  std::string type;
  std::optional<std::vector<std::string>> models;
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<json::Object> context;
  std::optional<json::Value> output;  // the key must be given; null is held as empty
  std::optional<std::int64_t> streaming_batch_id;
};

}  // namespace kvt::dp_api_client::models

namespace kvt::records {

// The specialisations must stand in the namespace of the primary template, and must be declared
// before anything reads or writes the type.
template <>
struct RecordOf<dp_api_client::models::AllPromisesChecked> {
  using T = dp_api_client::models::AllPromisesChecked;
  static constexpr std::string_view name = "AllPromisesChecked";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::start>("start"),
      field<&T::end>("end"),
      field<&T::result>("result"),
      field<&T::streaming_batch_id>("streaming_batch_id"),
  };
};

template <>
struct RecordOf<dp_api_client::models::AllExpectationsChecked> {
  using T = dp_api_client::models::AllExpectationsChecked;
  static constexpr std::string_view name = "AllExpectationsChecked";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::start>("start"),
      field<&T::end>("end"),
      field<&T::result>("result"),
  };
};

template <>
struct RecordOf<dp_api_client::models::ExpectationInputOneOf> {
  using T = dp_api_client::models::ExpectationInputOneOf;
  static constexpr std::string_view name = "ExpectationInputOneOf";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::upstream_data_product>("upstream_data_product"),
      field<&T::output>("output"),
      field<&T::type>("type"),
  };
};

template <>
struct RecordOf<dp_api_client::models::ExpectationInputOneOf1> {
  using T = dp_api_client::models::ExpectationInputOneOf1;
  static constexpr std::string_view name = "ExpectationInputOneOf1";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::service>("service"),
      field<&T::source_name>("sourceName"),  // camel case on the wire, unlike every other key
      field<&T::type>("type"),
  };
};

template <>
struct UnionOf<dp_api_client::models::ExpectationInput> {
  static constexpr std::string_view name = "ExpectationInput";
  static constexpr Tagging tagging = Tagging::untagged;
  // Each index is the position of the arm in the base `std::variant`, so reordering the arms means
  // changing both lists.
  static constexpr auto variants = std::tuple{
      struct_variant<0>("ExpectationInputOneOf"),
      struct_variant<1>("ExpectationInputOneOf1"),
  };
};

template <>
struct RecordOf<dp_api_client::models::CheckedExpectation> {
  using T = dp_api_client::models::CheckedExpectation;
  static constexpr std::string_view name = "CheckedExpectation";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::input>("input"),
      field<&T::start>("start"),
      field<&T::end>("end"),
      field<&T::result>("result"),
      field<&T::type>("type"),
      field<&T::models>("models"),
      field<&T::name>("name"),
      field<&T::description>("description"),
      field<&T::context>("context"),
  };
};

template <>
struct RecordOf<dp_api_client::models::CheckedPromise> {
  using T = dp_api_client::models::CheckedPromise;
  static constexpr std::string_view name = "CheckedPromise";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // Only `output` is marked `.required()`, since an optional member would otherwise accept a
  // missing key. With {"output": null} the payload reads and the member is empty; with no "output"
  // key the payload fails, and the content arm around it fails too.
  static constexpr auto fields = std::tuple{
      field<&T::start>("start"),
      field<&T::end>("end"),
      field<&T::result>("result"),
      field<&T::type>("type"),
      field<&T::models>("models"),
      field<&T::name>("name"),
      field<&T::description>("description"),
      field<&T::context>("context"),
      field<&T::output>("output").required(),
      field<&T::streaming_batch_id>("streaming_batch_id"),
  };
};

}  // namespace kvt::records
