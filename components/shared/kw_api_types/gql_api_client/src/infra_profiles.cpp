#include "kw_api_types/gql_api_client/infra_profiles.hpp"

#include <vector>

#include "json/json.hpp"
#include "result/try.hpp"
#include "tracing/tracing.hpp"

namespace kvt::kw_api_types {
namespace {

// The answer's "data", as the query's types read it; null list entries are skipped later.
struct Attribute {
  std::string key;
  std::string value;
};
struct Service {
  std::optional<std::string> name;
  std::optional<std::string> driver;
  std::optional<std::vector<std::optional<Attribute>>> attributes;
};
struct Metadata {
  std::string name;
  std::optional<std::string> domain;
};
struct Spec {
  std::string description;
  std::optional<std::vector<std::optional<Service>>> services;
};
struct Profile {
  Metadata metadata;
  Spec spec;
};
struct ResponseData {
  std::vector<std::optional<Profile>> infra_profiles;
};

// The query's variables; an absent filter is sent as null.
struct Variables {
  std::optional<std::string> name;
  std::optional<std::string> domain;
};

}  // namespace
}  // namespace kvt::kw_api_types

template <>
struct kvt::records::RecordOf<kvt::kw_api_types::Attribute> {
  using T = kvt::kw_api_types::Attribute;
  static constexpr std::string_view name = "GetInfraProfileInfraProfilesSpecServicesAttributes";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::key>("key").required(), field<&T::value>("value").required()};
};

template <>
struct kvt::records::RecordOf<kvt::kw_api_types::Service> {
  using T = kvt::kw_api_types::Service;
  static constexpr std::string_view name = "GetInfraProfileInfraProfilesSpecServices";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::name>("name").defaulted(),
      field<&T::driver>("driver").defaulted(),
      field<&T::attributes>("attributes").defaulted(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::kw_api_types::Metadata> {
  using T = kvt::kw_api_types::Metadata;
  static constexpr std::string_view name = "GetInfraProfileInfraProfilesMetadata";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::name>("name").required(), field<&T::domain>("domain").defaulted()};
};

template <>
struct kvt::records::RecordOf<kvt::kw_api_types::Spec> {
  using T = kvt::kw_api_types::Spec;
  static constexpr std::string_view name = "GetInfraProfileInfraProfilesSpec";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::description>("description").required(),
      field<&T::services>("services").defaulted(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::kw_api_types::Profile> {
  using T = kvt::kw_api_types::Profile;
  static constexpr std::string_view name = "GetInfraProfileInfraProfiles";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::metadata>("metadata").required(), field<&T::spec>("spec").required()};
};

template <>
struct kvt::records::RecordOf<kvt::kw_api_types::ResponseData> {
  using T = kvt::kw_api_types::ResponseData;
  static constexpr std::string_view name = "ResponseData";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::infra_profiles>("infraProfiles").required()};
};

template <>
struct kvt::records::RecordOf<kvt::kw_api_types::Variables> {
  using T = kvt::kw_api_types::Variables;
  static constexpr std::string_view name = "Variables";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;  // written, never read
  static constexpr auto fields = std::tuple{
      field<&T::name>("name").always_written(),
      field<&T::domain>("domain").always_written(),
  };
};

namespace kvt::kw_api_types {

std::string infra_profiles_request_body(const std::optional<std::string>& name, const std::optional<std::string>& domain) {
  return graphql_operation_body_of(Variables{name, domain}, kGetInfraProfileQuery, "GetInfraProfile");
}

std::expected<InfraProfileMap, ApiClientError> query_infra_profiles(http::Runtime& rt, const GqlApiClient& client,
                                                                    const std::optional<std::string>& name,
                                                                    const std::optional<std::string>& domain) {
  KVT_TRY_ASSIGN(response,
                 exchange_as<ResponseData>(rt, client, "GetInfraProfile", infra_profiles_request_body(name, domain)));
  KVT_TRY_ASSIGN(typed, typed_answer_data(std::move(response)));

  InfraProfileMap out;
  for (auto& entry : typed.infra_profiles) {
    if (!entry) continue;
    Profile& p = *entry;
    InfraProfileRecord record{p.metadata.name, p.metadata.domain.value_or("root"), std::move(p.spec.description), {}};
    for (auto& s : p.spec.services.value_or(std::vector<std::optional<Service>>{})) {
      if (!s) continue;
      if (!s->name) {
        tracing::event(tracing::Level::warn, kGqlClientTarget,
                       "Missing service name in infra-profile " + record.name + " for " + client.endpoint.graphql_url());
        continue;
      }
      InfraProfileServiceRecord service{*s->name, s->driver.value_or(""), {}};
      for (auto& a : s->attributes.value_or(std::vector<std::optional<Attribute>>{})) {
        if (a) service.attributes.insert_or_assign(std::move(a->key), std::move(a->value));
      }
      record.services.insert_or_assign(service.name, std::move(service));
    }
    std::string d = record.domain, n = record.name;
    out[d].insert_or_assign(std::move(n), std::move(record));
  }
  return out;
}

}  // namespace kvt::kw_api_types
