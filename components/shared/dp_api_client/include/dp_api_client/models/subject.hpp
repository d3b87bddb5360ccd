/*
 * Five structs, one for each kind of caller, are the alternatives of Subject, and the tables in
 * kvt::records describe their JSON. Service and user have exactly the same shape, so without the
 * `type` word they could not be told apart. The other two named callers have an object as `name`:
 * claims for a data product, a service and user pair for an impersonation. Code that wants a
 * printable name must therefore handle the arms separately.
 */
#pragma once
// Who accessed an output (`Access.caller_identity`): anonymous, another data product, a service, a
// user, or a user impersonated by a service. An untagged union whose arms each demand their own
// `type` word, so the word picks the arm whenever `name` has the arm's shape.
#include <string>
#include <string_view>
#include <variant>

#include "dp_api_client/models/kind_tag.hpp"
#include "records_declare/declare.hpp"

namespace kvt::dp_api_client::models {

struct DataProductClaims {
  std::string name;
  std::string domain;
  std::string environment;
};

// Both identities are kept: `service` is the one acting and `user` the one it acts for.
struct SubjectOneOf4Name {
  std::string service;
  std::string user;
};

struct SubjectOneOf {
  KindTag<"Anonymous"> type;
};
struct SubjectOneOf1 {
  DataProductClaims name;
  KindTag<"DataProduct"> type;
};
struct SubjectOneOf2 {
  std::string name;
  KindTag<"Service"> type;
};
struct SubjectOneOf3 {
  std::string name;
  KindTag<"User"> type;
};
struct SubjectOneOf4 {
  SubjectOneOf4Name name;
  KindTag<"ImpersonatedIdentity"> type;
};

// Example: {"name": "etl", "type": "Service"} fits SubjectOneOf2 alone, because the other arms
// demand another word. {"name": "etl", "type": "DataProduct"} fits none, because that arm needs an
// object as `name`.
struct Subject : std::variant<SubjectOneOf, SubjectOneOf1, SubjectOneOf2, SubjectOneOf3, SubjectOneOf4> {
  using variant::variant;
};

}  // namespace kvt::dp_api_client::models

namespace kvt::records {

template <>
struct RecordOf<dp_api_client::models::DataProductClaims> {
  using T = dp_api_client::models::DataProductClaims;
  static constexpr std::string_view name = "DataProductClaims";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::name>("name"),
      field<&T::domain>("domain"),
      field<&T::environment>("environment"),
  };
};

template <>
struct RecordOf<dp_api_client::models::SubjectOneOf4Name> {
  using T = dp_api_client::models::SubjectOneOf4Name;
  static constexpr std::string_view name = "SubjectOneOf4Name";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::service>("service"),
      field<&T::user>("user"),
  };
};

template <>
struct RecordOf<dp_api_client::models::SubjectOneOf> {
  using T = dp_api_client::models::SubjectOneOf;
  static constexpr std::string_view name = "SubjectOneOf";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // Has no `name` member, so it cannot use the shared table below, whose &T::name would not
  // compile. A `name` sent along with "Anonymous" is skipped as an unknown key.
  static constexpr auto fields = std::tuple{field<&T::type>("type")};
};

// The four named arms share one shape: `name`, then `type`.
template <class T>
struct NamedSubjectTable {
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The specializations below inherit this table and add just their own `name` constant. That
  // constant belongs to the table and is unrelated to the &T::name member listed here.
  static constexpr auto fields = std::tuple{
      field<&T::name>("name"),
      field<&T::type>("type"),
  };
};

template <>
struct RecordOf<dp_api_client::models::SubjectOneOf1> : NamedSubjectTable<dp_api_client::models::SubjectOneOf1> {
  static constexpr std::string_view name = "SubjectOneOf1";
};
template <>
struct RecordOf<dp_api_client::models::SubjectOneOf2> : NamedSubjectTable<dp_api_client::models::SubjectOneOf2> {
  static constexpr std::string_view name = "SubjectOneOf2";
};
template <>
struct RecordOf<dp_api_client::models::SubjectOneOf3> : NamedSubjectTable<dp_api_client::models::SubjectOneOf3> {
  static constexpr std::string_view name = "SubjectOneOf3";
};
template <>
struct RecordOf<dp_api_client::models::SubjectOneOf4> : NamedSubjectTable<dp_api_client::models::SubjectOneOf4> {
  static constexpr std::string_view name = "SubjectOneOf4";
};

template <>
struct UnionOf<dp_api_client::models::Subject> {
  static constexpr std::string_view name = "Subject";
  static constexpr Tagging tagging = Tagging::untagged;
  // The indexes follow the order of alternatives in Subject's std::variant base; inserting an arm
  // in the middle means renumbering those after it.
  static constexpr auto variants = std::tuple{
      struct_variant<0>("SubjectOneOf"),  struct_variant<1>("SubjectOneOf1"), struct_variant<2>("SubjectOneOf2"),
      struct_variant<3>("SubjectOneOf3"), struct_variant<4>("SubjectOneOf4"),
  };
};

}  // namespace kvt::records
