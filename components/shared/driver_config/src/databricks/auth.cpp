/*
 * Sorts the authentication keys out of a flat Databricks object and decides which of three kinds
 * they state. A caller first splits the entries, passes the authentication part to
 * read_databricks_auth, and later hands the result to set_auth, which spreads it over the flat
 * fields of the finished configuration. The kind is chosen by which keys are present, in a fixed
 * order: a tenant, then an id, then a token.
 */
#include "driver_config/databricks/auth.hpp"

#include <array>

namespace kvt::driver_config {

namespace {

// Every spelling that read_databricks_auth looks up must be listed here. One left out would be
// split into the other entries, and the reader would report its field missing although it was
// given.
constexpr std::array<std::string_view, 10> kAuthKeys = {
    "tenant_id",          "databricks_tenant_id",        "principal_id",         "databricks_principal_id",
    "principal_secret",   "databricks_principal_secret", "client_id",            "client_secret",
    "private_access_token", "databricks_access_token",
};

json::Error missing(std::string_view key) { return json::missing_field_error(key); }

// The value of the first of `spellings` present, whatever it holds; null when none is.
const json::Value* first_present(const json::Object& entries, std::initializer_list<std::string_view> spellings) {
  for (std::string_view key : spellings) {
    if (const json::Value* v = entries.find(key)) return v;
  }
  return nullptr;
}

// A tenant, secret or token: the first spelling present must hold a text; otherwise the field is
// reported missing under its written name.
json::Result<std::string> text_field(const json::Object& entries, std::initializer_list<std::string_view> spellings,
                                     std::string_view name) {
  const json::Value* v = first_present(entries, spellings);
  const json::String* text = v == nullptr ? nullptr : v->as_string();
  // Later spellings are not tried once one is present: with `tenant_id` null and
  // `databricks_tenant_id` a text, the result is still a missing `tenant_id`.
  if (text == nullptr) return json::fail(missing(name));
  return text->str();
}

// An id: a text as it is, a number as the text a JSON writer prints for it.
json::Result<std::string> id_field(const json::Value& v, std::string_view name) {
  if (const json::String* text = v.as_string()) return text->str();
  // Whole numbers are tried before the floating form, so 42 becomes "42" and -7 becomes "-7".
  if (const std::uint64_t* u = v.as_u64()) return std::to_string(*u);
  if (const std::int64_t* i = v.as_i64()) return std::to_string(*i);
  if (const double* d = v.as_f64()) {
    std::string out;
    json::append_f64(out, *d);
    return out;
  }
  // An id that is present but null, a list or an object ends here, with a different error from an
  // id that is absent.
  return json::fail(json::Error::data(std::string(name) + " must be a string or number"));
}

}  // namespace

bool is_databricks_auth_key(std::string_view key) {
  for (std::string_view k : kAuthKeys) {
    if (k == key) return true;
  }
  return false;
}

SplitEntries split_databricks_entries(json::Object data) {
  SplitEntries out;
  // The members are moved out, so `data` is spent afterwards. Each half keeps the order its
  // entries had.
  for (json::Member& m : std::move(data).release()) {
    (is_databricks_auth_key(m.key) ? out.auth : out.rest).push_back(std::move(m.key), std::move(m.value));
  }
  return out;
}

json::Result<DatabricksAuth> read_databricks_auth(const json::Value& value) {
  const json::Object* entries = value.as_object();
  if (entries == nullptr) {
    return json::fail(json::invalid_type_error(json::found(value, json::Tree::value), "a Databricks auth configuration"));
  }
  if (entries->empty()) return json::fail(missing("private_access_token"));
  const json::Object& e = *entries;
  // A tenant key commits to the service principal by its presence alone, whatever it holds. There
  // is no falling back: a tenant with only an access token fails for want of `principal_id`.
  if (e.contains("tenant_id") || e.contains("databricks_tenant_id")) {
    KVT_TRY_ASSIGN(tenant, text_field(e, {"tenant_id", "databricks_tenant_id"}, "tenant_id"));
    // `client_id` is not accepted as the id here, only in the form without a tenant.
    const json::Value* id = first_present(e, {"principal_id", "databricks_principal_id"});
    if (id == nullptr) return json::fail(missing("principal_id"));
    KVT_TRY_ASSIGN(principal, id_field(*id, "principal_id"));
    KVT_TRY_ASSIGN(secret, text_field(e, {"principal_secret", "databricks_principal_secret"}, "principal_secret"));
    return ServicePrincipal{std::move(tenant), std::move(principal), std::move(secret)};
  }
  // Without a tenant, principal keys count as other spellings of the client's: `principal_id` 7
  // with `principal_secret` "s" gives a ClientIdentity of "7" and "s". An id also outranks a
  // token, which is then ignored.
  if (const json::Value* id = first_present(e, {"client_id", "principal_id", "databricks_principal_id"})) {
    KVT_TRY_ASSIGN(client, id_field(*id, "client_id"));
    KVT_TRY_ASSIGN(secret,
                   text_field(e, {"client_secret", "principal_secret", "databricks_principal_secret"}, "client_secret"));
    return ClientIdentity{std::move(client), std::move(secret)};
  }
  KVT_TRY_ASSIGN(token, text_field(e, {"private_access_token", "databricks_access_token"}, "private_access_token"));
  return AccessToken{std::move(token)};
}

// Fills only the fields of the kind held and does not clear the others, so it belongs on a newly
// built configuration, as both callers use it.
void DatabricksAuthFields::set_auth(DatabricksAuth auth) {
  if (auto* sp = std::get_if<ServicePrincipal>(&auth)) {
    tenant_id = std::move(sp->tenant_id);
    principal_id = std::move(sp->principal_id);
    principal_secret = std::move(sp->principal_secret);
  } else if (auto* client = std::get_if<ClientIdentity>(&auth)) {
    client_id = std::move(client->client_id);
    client_secret = std::move(client->client_secret);
  } else {
    private_access_token = std::move(std::get<AccessToken>(auth).private_access_token);
  }
}

}  // namespace kvt::driver_config
