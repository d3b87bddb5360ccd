#pragma once
// The infra-profile query: the platform's infra profiles, optionally filtered by name and domain,
// grouped by domain and then by profile name.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "http/runtime.hpp"
#include "kw_api_types/gql_api_client/gql_api_client.hpp"
#include "kw_api_types/shared/api_client_error.hpp"

namespace kvt::kw_api_types {

inline constexpr std::string_view kGqlClientTarget = "kw_api_types::gql_api_client";
inline constexpr std::string_view kGetInfraProfileQuery =
    "query GetInfraProfile($name: String, $domain: String) {\n"
    "  infraProfiles(name: $name, domain: $domain) {\n"
    "    metadata {\n"
    "      name\n"
    "      domain\n"
    "    }\n"
    "    spec {\n"
    "      description\n"
    "      services {\n"
    "        name\n"
    "        driver\n"
    "        attributes {\n"
    "          key\n"
    "          value\n"
    "        }\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "}\n";

struct InfraProfileServiceRecord {
  std::string name;
  std::string driver;  // empty when the platform gave none
  std::unordered_map<std::string, std::string> attributes;
};

struct InfraProfileRecord {
  std::string name;
  std::string domain;  // "root" when the platform gave none
  std::string description;
  std::unordered_map<std::string, InfraProfileServiceRecord> services;
};

// Domain -> profile name -> profile.
using InfraProfileMap = std::unordered_map<std::string, std::unordered_map<std::string, InfraProfileRecord>>;

// The request body: {"variables":{"name":...,"domain":...},"query":...,"operationName":"GetInfraProfile"}.
[[nodiscard]] std::string infra_profiles_request_body(const std::optional<std::string>& name,
                                                      const std::optional<std::string>& domain);

[[nodiscard]] std::expected<InfraProfileMap, ApiClientError> query_infra_profiles(
    http::Runtime& rt, const GqlApiClient& client, const std::optional<std::string>& name,
    const std::optional<std::string>& domain);

}  // namespace kvt::kw_api_types
