/*
 * Models two exchanges with a data product. Listing outputs reads a tree: an `Output` holds ports,
 * a port may hold promises, and those hold model and custom contracts. Connecting writes an
 * `OutputConnectRequest` and reads an `OutputConnectResponse`, whose "status" word decides which
 * of three arms is held. The structs carry only data; the specialisations in `kvt::records` give
 * the keys and words, and the codecs at the end narrow how the two enumerations are read.
 */
#pragma once
// The answers of GET /v1/outputs (`Output`: models and output ports with their promises) and of the
// output connection POST (`OutputConnectResponse`: connected with a leased credential, waiting for
// approval, or unsupported), and the connection request's body. Optional fields read an absent key
// and null alike: no caller tells them apart.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dp_api_client/models/kind_tag.hpp"
#include "json/codec.hpp"
#include "json/value.hpp"
#include "records_declare/declare.hpp"

namespace kvt::dp_api_client::models {

struct OutputModel {
  std::string name;
  // Null and a missing key both leave this empty, in contrast to the plain `json::Value` members
  // further down, which hold null as a value.
  std::optional<json::Value> metadata;
};

// The order matters: an enumerator's number is the position of its word in `EnumOf::tokens`, so
// `GreatExpectations` (1) stands for "great_expectations". Add or move entries in both places
// together.
enum class ContractSourceKind : std::uint8_t { Python, GreatExpectations, Soda };

struct ContractSource {
  // Value-initialised to `Python`, the enumerator 0, so a struct that was never read into looks
  // like a Python source. There is no "unset" kind.
  ContractSourceKind kind{};
  // Nothing ties this to `sources`: either, both or neither may be set, and code that uses them
  // has to cover each case.
  std::optional<std::string> source;
  std::optional<std::vector<std::string>> sources;
};

struct PromiseModelContract {
  std::string model;
};

struct PromiseCustomContract {
  std::optional<std::string> name;
  std::optional<std::string> model;
  // A plain vector beside the optional `model`: it has no absent state, and the two members are
  // not compared with each other.
  std::vector<std::string> models;
  std::optional<std::string> description;
  std::optional<ContractSource> script;
};

// Each list has three states to tell apart: not given, given but empty, and filled. Check the
// optional before looping.
struct PortPromises {
  std::optional<std::vector<PromiseCustomContract>> custom;
  std::optional<std::vector<PromiseModelContract>> model;
};

struct Port {
  std::string name;
  std::string infra_profile_name;
  std::string infra_service_name;
  // Read from its own key and never matched against `models`, so a position in one list must not
  // be used as an index into the other.
  std::vector<std::string> model_names;
  std::vector<OutputModel> models;
  std::optional<PortPromises> promises;
};

struct Output {
  // The same pair of lists one level up, read from the output's own keys. It is not computed from
  // the lists of the ports, nor checked against them.
  std::vector<std::string> model_names;
  std::vector<OutputModel> models;
  std::vector<Port> ports;
};

enum class LeasedCredentialType : std::uint8_t { Database, PresignedUrl, Legacy };

struct LeasedCredential {
  // Starts as `Database`, the enumerator 0, so the value means something only after a successful
  // read.
  LeasedCredentialType type{};
  json::Value details;  // any JSON value, null included; a repeated key is kept as given
  // Kept as the text received; it is neither parsed as a duration nor checked.
  std::optional<std::string> ttl;
};

// Connected: the credential and where it leads.
struct OutputConnectResponseOneOf {
  std::string infra_profile_name;
  std::string infra_service_name;
  LeasedCredential leased_credential;
  // The tag alone marks the answer as connected. An object with all the other keys but another
  // status word does not read as this arm.
  KindTag<"connected"> status;
};

// Waiting for approval.
struct OutputConnectResponseOneOf1 {
  std::string message;
  std::optional<std::string> tracking_id;
  std::optional<std::string> tracking_url;
  // Not optional, unlike the tracking fields above: a null sent here is held as a JSON null, so
  // test the value itself and not its presence.
  json::Value form_data;  // any JSON value, null included
  KindTag<"approval_pending"> status;
};

// The output does not support connecting.
struct OutputConnectResponseOneOf2 {
  // Has no other members, and unknown keys are skipped, so {"status": "unsupported", "message":
  // "no"} reads as this arm and the message is dropped.
  KindTag<"unsupported"> status;
};

// The three status words differ, so at most one arm can read an answer. A default-constructed
// response holds the first arm, as any `std::variant` does, and would pass for a connection with
// empty names; look at the arm only after a successful read.
struct OutputConnectResponse
    : std::variant<OutputConnectResponseOneOf, OutputConnectResponseOneOf1, OutputConnectResponseOneOf2> {
  using variant::variant;
};

// The connection request's body. `ttl` and a service principal's `id` have three states: the outer
// optional empty leaves the key out, the inner one empty writes null.
struct RequestForSelf {
  // Needs no setting: the tag's codec writes its word from the type, so `RequestForSelf{}` already
  // carries "self".
  KindTag<"self"> type;
};
struct RequestForServicePrincipal {
  // Assigning `std::nullopt` empties the outer optional and so leaves the key out. To send null,
  // assign `std::optional<std::string>{}`, which fills the outer one with an empty inner one.
  std::optional<std::optional<std::string>> id;
  KindTag<"service_principal"> type;
};
// Default construction gives `RequestForSelf`, the first arm, so putting another arm first would
// change what an untouched value asks for.
struct RequestFor : std::variant<RequestForSelf, RequestForServicePrincipal> {
  using variant::variant;
};

struct OutputConnectRequest {
  // For example, an empty outer optional sends no "ttl" key, an empty inner one sends "ttl": null,
  // and a held "1h" sends "ttl": "1h". Flattening this to one optional would lose the difference
  // between the first two.
  std::optional<std::optional<std::string>> ttl;
  // Only one level of optional, so a caller cannot choose between a missing key and null here as
  // it can for `ttl`.
  std::optional<RequestFor> request_for;
};

}  // namespace kvt::dp_api_client::models

namespace kvt::records {

template <>
struct RecordOf<dp_api_client::models::OutputModel> {
  using T = dp_api_client::models::OutputModel;
  static constexpr std::string_view name = "OutputModel";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::name>("name"),
      field<&T::metadata>("metadata"),
  };
};

template <>
struct EnumOf<dp_api_client::models::ContractSourceKind> {
  static constexpr std::string_view name = "ContractSourceKind";
  // The words are matched to the enumerators by position. The array size is written out, so a
  // fourth word without a larger size does not compile, while a larger size without its word
  // leaves an empty token.
  static constexpr std::array<std::string_view, 3> tokens{"python", "great_expectations", "soda"};
};

template <>
struct RecordOf<dp_api_client::models::ContractSource> {
  using T = dp_api_client::models::ContractSource;
  static constexpr std::string_view name = "ContractSource";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::kind>("kind"),
      field<&T::source>("source"),
      field<&T::sources>("sources"),
  };
};

template <>
struct RecordOf<dp_api_client::models::PromiseModelContract> {
  using T = dp_api_client::models::PromiseModelContract;
  static constexpr std::string_view name = "PromiseModelContract";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::model>("model")};
};

template <>
struct RecordOf<dp_api_client::models::PromiseCustomContract> {
  using T = dp_api_client::models::PromiseCustomContract;
  static constexpr std::string_view name = "PromiseCustomContract";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::name>("name"),
      field<&T::model>("model"),
      field<&T::models>("models"),
      field<&T::description>("description"),
      field<&T::script>("script"),
  };
};

template <>
struct RecordOf<dp_api_client::models::PortPromises> {
  using T = dp_api_client::models::PortPromises;
  static constexpr std::string_view name = "PortPromises";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::custom>("custom"),
      field<&T::model>("model"),
  };
};

template <>
struct RecordOf<dp_api_client::models::Port> {
  using T = dp_api_client::models::Port;
  static constexpr std::string_view name = "Port";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::name>("name"),
      field<&T::infra_profile_name>("infra_profile_name"),
      field<&T::infra_service_name>("infra_service_name"),
      field<&T::model_names>("model_names"),
      field<&T::models>("models"),
      field<&T::promises>("promises"),
  };
};

template <>
struct RecordOf<dp_api_client::models::Output> {
  using T = dp_api_client::models::Output;
  static constexpr std::string_view name = "Output";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::model_names>("model_names"),
      field<&T::models>("models"),
      field<&T::ports>("ports"),
  };
};

template <>
struct EnumOf<dp_api_client::models::LeasedCredentialType> {
  static constexpr std::string_view name = "LeasedCredentialType";
  // Same positional rule as for the contract kinds: `PresignedUrl` is 1 and maps to
  // "presigned_url", the second word.
  static constexpr std::array<std::string_view, 3> tokens{"database", "presigned_url", "legacy"};
};

template <>
struct RecordOf<dp_api_client::models::LeasedCredential> {
  using T = dp_api_client::models::LeasedCredential;
  static constexpr std::string_view name = "LeasedCredential";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // `details` is the only field here that names its own codec; dropping it would put the member
  // back on the default reading of a `json::Value`, and repeated keys could no longer be relied on
  // to reach the later reader.
  static constexpr auto fields = std::tuple{
      field<&T::type>("type"),
      // Kept with any repeated key: the details are read once more, by a reader that refuses one.
      field<&T::details, json::KeptValueCodec>("details"),
      field<&T::ttl>("ttl"),
  };
};

template <>
struct RecordOf<dp_api_client::models::OutputConnectResponseOneOf> {
  using T = dp_api_client::models::OutputConnectResponseOneOf;
  static constexpr std::string_view name = "OutputConnectResponseOneOf";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::infra_profile_name>("infra_profile_name"),
      field<&T::infra_service_name>("infra_service_name"),
      field<&T::leased_credential>("leased_credential"),
      field<&T::status>("status"),
  };
};

template <>
struct RecordOf<dp_api_client::models::OutputConnectResponseOneOf1> {
  using T = dp_api_client::models::OutputConnectResponseOneOf1;
  static constexpr std::string_view name = "OutputConnectResponseOneOf1";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // `form_data` uses the default codec, so what is said of repeated keys in the credential's
  // `details` does not carry over to it.
  static constexpr auto fields = std::tuple{
      field<&T::message>("message"),
      field<&T::tracking_id>("tracking_id"),
      field<&T::tracking_url>("tracking_url"),
      field<&T::form_data>("form_data"),
      field<&T::status>("status"),
  };
};

template <>
struct RecordOf<dp_api_client::models::OutputConnectResponseOneOf2> {
  using T = dp_api_client::models::OutputConnectResponseOneOf2;
  static constexpr std::string_view name = "OutputConnectResponseOneOf2";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::status>("status")};
};

// Untagged means that no key outside the arms selects one; each arm has to refuse what is not its
// own. Here the `KindTag` under "status" does so: {"status": "unsupported"} fails the first two
// arms on their tags and reads as the third. A new arm needs a status word that no other arm uses.
template <>
struct UnionOf<dp_api_client::models::OutputConnectResponse> {
  static constexpr std::string_view name = "OutputConnectResponse";
  static constexpr Tagging tagging = Tagging::untagged;
  // The indices follow the order of the arms in the base variant and must move with them.
  static constexpr auto variants = std::tuple{
      struct_variant<0>("OutputConnectResponseOneOf"),
      struct_variant<1>("OutputConnectResponseOneOf1"),
      struct_variant<2>("OutputConnectResponseOneOf2"),
  };
};

template <>
struct RecordOf<dp_api_client::models::RequestForSelf> {
  using T = dp_api_client::models::RequestForSelf;
  static constexpr std::string_view name = "RequestForSelf";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::type>("type")};
};

template <>
struct RecordOf<dp_api_client::models::RequestForServicePrincipal> {
  using T = dp_api_client::models::RequestForServicePrincipal;
  static constexpr std::string_view name = "RequestForServicePrincipal";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::id>("id"),
      field<&T::type>("type"),
  };
};

// Works as for the response, but with the tag under "type": "self" or "service_principal". The arm
// held by the variant decides which word and which keys belong to the body.
template <>
struct UnionOf<dp_api_client::models::RequestFor> {
  static constexpr std::string_view name = "RequestFor";
  static constexpr Tagging tagging = Tagging::untagged;
  static constexpr auto variants = std::tuple{
      struct_variant<0>("RequestForSelf"),
      struct_variant<1>("RequestForServicePrincipal"),
  };
};

template <>
struct RecordOf<dp_api_client::models::OutputConnectRequest> {
  using T = dp_api_client::models::OutputConnectRequest;
  static constexpr std::string_view name = "OutputConnectRequest";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::ttl>("ttl"),
      field<&T::request_for>("request_for"),
  };
};

}  // namespace kvt::records

namespace kvt::json {
// Reading from a kept tree always uses the strict setting, so "python" and {"python": null} are
// accepted while {"python": {}} is refused. The plain `EnumCodec` would take that last form from
// kept content.
template <>
struct Codec<dp_api_client::models::ContractSourceKind> : ExactEnumCodec<dp_api_client::models::ContractSourceKind> {};
// This matters for connection answers, which are read from kept content: without it {"database":
// {}} would pass as a credential type. Both specialisations must be visible before the enclosing
// records are first read or written.
template <>
struct Codec<dp_api_client::models::LeasedCredentialType>
    : ExactEnumCodec<dp_api_client::models::LeasedCredentialType> {};
}  // namespace kvt::json
