#pragma once
// The Databricks workspace credentials: a tenant's service principal, a client identity or an
// access token. The shape is chosen by the keys present, not by a tag, and each field may come
// under more than one spelling; it is written under one name per field.
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "json/json.hpp"

namespace kvt::driver_config {

struct ServicePrincipal {
  std::string tenant_id;
  std::string principal_id;
  std::string principal_secret;
};
struct ClientIdentity {
  std::string client_id;
  std::string client_secret;
};
struct AccessToken {
  std::string private_access_token;
};
using DatabricksAuth = std::variant<ServicePrincipal, ClientIdentity, AccessToken>;

// Whether an entry of a Databricks context belongs to the authentication (its ten keys, exactly).
bool is_databricks_auth_key(std::string_view key);

// A context's object split into the authentication entries and the rest, each in the given order.
struct SplitEntries {
  json::Object auth;
  json::Object rest;
};
SplitEntries split_databricks_entries(json::Object data);

// Reads the authentication from an object holding the authentication entries alone; another
// value fails with "invalid type: ..., expected a Databricks auth configuration".
json::Result<DatabricksAuth> read_databricks_auth(const json::Value& entries);

// The written form: the fields of the shape as the first keys of a configuration, in the order
// tenant_id, principal_id, principal_secret; client_id, client_secret; private_access_token. The
// configurations derive from it so that their tables list these keys first.
struct DatabricksAuthFields {
  std::optional<std::string> tenant_id;
  std::optional<std::string> principal_id;
  std::optional<std::string> principal_secret;
  std::optional<std::string> client_id;
  std::optional<std::string> client_secret;
  std::optional<std::string> private_access_token;

  void set_auth(DatabricksAuth auth);
};

// The leading fields of a configuration's table that derives from DatabricksAuthFields.
template <class T>
constexpr auto databricks_auth_fields() {
  return std::tuple{
      records::field<&T::tenant_id>("tenant_id"),
      records::field<&T::principal_id>("principal_id"),
      records::field<&T::principal_secret>("principal_secret"),
      records::field<&T::client_id>("client_id"),
      records::field<&T::client_secret>("client_secret"),
      records::field<&T::private_access_token>("private_access_token"),
  };
}

}  // namespace kvt::driver_config
