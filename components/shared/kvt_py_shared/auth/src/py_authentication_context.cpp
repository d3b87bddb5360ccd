#include "kvt_py_shared/auth/py_authentication_context.hpp"

#include "dp_api_client/data_product_api_url.hpp"
#include "python_binding/function.hpp"

namespace kvt::py {

using py_shared::AuthenticationContext;

namespace {

Result<Ref> wrap_result(py_shared::AuthResult<AuthenticationContext> built) {
  KVT_TRY_ASSIGN(context, std::move(built));
  return wrap(std::move(context));
}

Result<Ref> try_default(std::optional<std::string> domain, std::optional<std::string> api_url,
                        std::optional<std::string> id_token, std::optional<std::string> config_path) {
  return wrap_result(py_shared::build_auth_context_from_env(domain, api_url, id_token, config_path));
}

Result<Ref> try_client_credentials(std::optional<std::string> client_id, std::optional<std::string> client_secret,
                                   std::optional<std::string> domain, std::optional<std::string> api_url,
                                   std::optional<std::string> token_url, std::optional<std::string> config_path) {
  return wrap_result(
      py_shared::build_client_credentials_context(client_id, client_secret, domain, api_url, token_url, config_path));
}

Result<Ref> api_url(const AuthenticationContext& self) { return make_str(self.client.endpoint.graphql_url()); }

Result<Ref> get_dp_api_url(const AuthenticationContext& self, std::string name) {
  KVT_TRY_ASSIGN(url, dp_api_client::data_product_api_url(self.client.endpoint, name));
  return make_str(url);
}

}  // namespace

ClassDef& Binding<AuthenticationContext>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<AuthenticationContext>("AuthenticationContext");
    d.properties = {PyGetSetDef{"api_url", &getter<AuthenticationContext, &api_url>, nullptr, nullptr, nullptr}};
    d.methods = {
        typed_method<AuthenticationContext, "get_dp_api_url", &get_dp_api_url>(d, nullptr, arg("dp_name")),
        typed_static_method<AuthenticationContext, "try_client_credentials", &try_client_credentials>(
            d, nullptr, arg("client_id") = none, arg("client_secret") = none, arg("kvt_domain") = none,
            arg("api_url") = none, arg("token_url") = none, arg("config_path") = none),
        typed_static_method<AuthenticationContext, "try_default", &try_default>(
            d, nullptr, arg("kvt_domain") = none, arg("api_url") = none, arg("id_token") = none,
            arg("config_path") = none),
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
