#include "kvt_py_shared/auth/py_authentication_context.hpp"

#include "dp_api_client/data_product_api_url.hpp"

namespace kvt::py_shared {

py::PythonError auth_error_to_pyerr(const AuthError& error) { return py::exception_from_message(error.display()); }

py::Result<std::optional<AuthenticationContext>> extract_authentication_context(const py::Args& args, std::size_t index) {
  return args.optional<AuthenticationContext>(index);
}

}  // namespace kvt::py_shared

namespace kvt::py {

using py_shared::AuthenticationContext;

namespace {

Result<std::optional<std::string>> text_arg(const Args& args, std::size_t i) { return args.optional<std::string>(i); }

Result<Ref> wrap_result(py_shared::AuthResult<AuthenticationContext> built) {
  if (!built) return fail(py_shared::auth_error_to_pyerr(built.error()));
  return wrap(std::move(*built));
}

Result<Ref> try_default(const Args& args) {
  KVT_TRY_ASSIGN(domain, text_arg(args, 0));
  KVT_TRY_ASSIGN(api_url, text_arg(args, 1));
  KVT_TRY_ASSIGN(id_token, text_arg(args, 2));
  KVT_TRY_ASSIGN(config_path, text_arg(args, 3));
  return wrap_result(py_shared::build_auth_context_from_env(domain, api_url, id_token, config_path));
}

Result<Ref> try_client_credentials(const Args& args) {
  KVT_TRY_ASSIGN(client_id, text_arg(args, 0));
  KVT_TRY_ASSIGN(client_secret, text_arg(args, 1));
  KVT_TRY_ASSIGN(domain, text_arg(args, 2));
  KVT_TRY_ASSIGN(api_url, text_arg(args, 3));
  KVT_TRY_ASSIGN(token_url, text_arg(args, 4));
  KVT_TRY_ASSIGN(config_path, text_arg(args, 5));
  return wrap_result(
      py_shared::build_client_credentials_context(client_id, client_secret, domain, api_url, token_url, config_path));
}

Result<Ref> api_url(const AuthenticationContext& self) { return make_str(self.client.endpoint.graphql_url()); }

Result<Ref> get_dp_api_url(const AuthenticationContext& self, const Args& args) {
  KVT_TRY_ASSIGN(name, args.get<std::string>(0));
  auto url = dp_api_client::data_product_api_url(self.client.endpoint, name);
  if (!url) return fail(exception_from_message(std::move(url.error())));
  return make_str(*url);
}

}  // namespace

ClassDef& Binding<AuthenticationContext>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<AuthenticationContext>("AuthenticationContext");
    d.properties = {PyGetSetDef{"api_url", &getter<AuthenticationContext, &api_url>, nullptr, nullptr, nullptr}};
    d.methods = {
        method<AuthenticationContext, "get_dp_api_url", "(dp_name)", &get_dp_api_url>(d),
        static_method<AuthenticationContext, "try_client_credentials",
                      "(client_id=None, client_secret=None, kvt_domain=None, api_url=None, token_url=None, config_path=None)",
                      &try_client_credentials>(d),
        static_method<AuthenticationContext, "try_default", "(kvt_domain=None, api_url=None, id_token=None, config_path=None)",
                      &try_default>(d),
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
