#include "driver_config/snowflake.hpp"

namespace kvt::driver_config {

namespace {

constexpr std::string_view kMissingAuthentication =
    "snowflake config: missing authentication (expected `auth` block or one of `secret_password` / "
    "`private_key_pem` / `pat`)";
constexpr std::string_view kExactlyOne =
    "snowflake config: set exactly one of `secret_password`, `private_key_pem`, or `pat`";
constexpr std::string_view kConflict = "snowflake config: `auth` block conflicts with legacy flat secret field";

enum Kind : std::size_t { kPassword = 0, kKeyPair = 1, kPat = 2 };

const std::string& secret_of(const SnowflakeAuth& auth) {
  switch (auth.index()) {
    case kPassword: return std::get<kPassword>(auth).password;
    case kKeyPair: return std::get<kKeyPair>(auth).private_key_pem;
    default: return std::get<kPat>(auth).pat;
  }
}

json::Error fault(std::string_view text) { return json::Error::data(std::string(text)); }

// A flat key counts as given when present and not null, the empty text included. A block may come
// with at most one flat key, its own kind's, holding the same text.
json::Result<SnowflakeAuth> resolve_auth(SnowflakeRaw& raw) {
  const bool password = raw.secret_password.has_value();
  const bool key_pair = raw.private_key_pem.has_value();
  const bool pat = raw.pat.has_value();
  if (!raw.auth) {
    if (password) {
      if (key_pair || pat) return json::fail(fault(kExactlyOne));
      return SnowflakeAuth(SnowflakePassword{std::move(*raw.secret_password)});
    }
    if (key_pair) {
      if (pat) return json::fail(fault(kExactlyOne));
      return SnowflakeAuth(SnowflakeKeyPair{std::move(*raw.private_key_pem)});
    }
    if (pat) return SnowflakeAuth(SnowflakePat{std::move(*raw.pat)});
    return json::fail(fault(kMissingAuthentication));
  }
  SnowflakeAuth& block = *raw.auth;
  auto matches = [&](Kind kind, const std::string& flat) {
    return block.index() == kind && secret_of(block) == flat;
  };
  if (password) {
    if (key_pair || pat || !matches(kPassword, *raw.secret_password)) return json::fail(fault(kConflict));
  } else if (key_pair) {
    if (pat || !matches(kKeyPair, *raw.private_key_pem)) return json::fail(fault(kConflict));
  } else if (pat) {
    if (!matches(kPat, *raw.pat)) return json::fail(fault(kConflict));
  }
  return std::move(block);
}

}  // namespace

json::Result<SnowflakeConfig> snowflake_config(json::Value data) {
  KVT_TRY_ASSIGN(raw, json::from_value<SnowflakeRaw>(data));
  KVT_TRY_ASSIGN(auth, resolve_auth(raw));
  SnowflakeConfig out;
  out.url = std::move(raw.url);
  out.account = std::move(raw.account);
  out.user = std::move(raw.user);
  switch (auth.index()) {
    case kPassword: out.secret_password = secret_of(auth); break;
    case kKeyPair: out.private_key_pem = secret_of(auth); break;
    default: out.pat = secret_of(auth); break;
  }
  out.auth = std::move(auth);
  out.warehouse = std::move(raw.warehouse);
  out.database = std::move(raw.database);
  out.schema = std::move(raw.schema);
  out.role = std::move(raw.role);
  out.model_tables = std::move(raw.model_tables);
  out.private_models = std::move(raw.private_models);
  out.enable_temporal_credentials = raw.enable_temporal_credentials;
  out.provisioning = raw.provisioning ? std::move(*raw.provisioning) : provisioning_fallback(raw.disable_provisioning);
  out.udfs = std::move(raw.udfs);
  out.disable_promotion = raw.disable_promotion;
  out.skip_governance_flow = raw.skip_governance_flow;
  out.enable_service_principal_credentials = raw.enable_service_principal_credentials;
  return out;
}

}  // namespace kvt::driver_config
