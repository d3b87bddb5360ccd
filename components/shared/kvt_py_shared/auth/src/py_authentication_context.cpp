/*
 * Exposes AuthenticationContext to Python: two static builders that produce a context, a computed
 * api_url property and a method giving the URL of a named data product. The free functions adapt
 * the shared library's calls to results holding Python references, and the PyClassOf
 * specialization ties them to Python names and argument defaults. Both builders pass through
 * wrap_result, so their failures leave by one route, while the two readers work from the endpoint
 * kept in the context's client.
 */
#include "kvt_py_shared/auth/py_authentication_context.hpp"

#include "dp_api_client/data_product_api_url.hpp"
#include "python_binding/function.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::python_binding {

using kvt_py_shared::AuthenticationContext;

namespace {

Result<Ref> wrap_result(kvt_py_shared::AuthResult<AuthenticationContext> built) {
  // A failed build returns here with its error, so wrap only ever receives a finished context.
  KVT_TRY_ASSIGN(context, std::move(built));
  return wrap(std::move(context));
}

Result<Ref> try_default(std::optional<std::string> domain, std::optional<std::string> api_url,
                        std::optional<std::string> id_token, std::optional<std::string> config_path) {
  return wrap_result(kvt_py_shared::build_auth_context_from_env(domain, api_url, id_token, config_path));
}

Result<Ref> try_client_credentials(std::optional<std::string> client_id, std::optional<std::string> client_secret,
                                   std::optional<std::string> domain, std::optional<std::string> api_url,
                                   std::optional<std::string> token_url, std::optional<std::string> config_path) {
  return wrap_result(
      kvt_py_shared::build_client_credentials_context(client_id, client_secret, domain, api_url, token_url, config_path));
}

Result<Ref> api_url(const AuthenticationContext& self) { return make_str(self.client.endpoint.graphql_url()); }

Result<Ref> get_dp_api_url(const AuthenticationContext& self, std::string name) {
  KVT_TRY_ASSIGN(url, dp_api_client::data_product_api_url(self.client.endpoint, name));
  return make_str(url);
}

}  // namespace

}  // namespace kvt::python_binding

namespace kvt::records {

using kvt_py_shared::AuthenticationContext;

template <>
struct PyClassOf<AuthenticationContext> {
  static constexpr std::string_view name = "AuthenticationContext";
  static constexpr auto params = none;
  static constexpr auto properties = std::tuple{computed<&py::api_url>("api_url")};
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    using py::arg;
    using py::none;
    using T = AuthenticationContext;
    // Arguments pair with the C++ parameters by position, and the builders take nothing but
    // optional strings, so a swapped pair would still compile.
    return {
        py::typed_method<T, "get_dp_api_url", &py::get_dp_api_url>(d, nullptr, arg("dp_name")),
        py::typed_static_method<T, "try_client_credentials", &py::try_client_credentials>(
            d, nullptr, arg("client_id") = none, arg("client_secret") = none, arg("kvt_domain") = none,
            arg("api_url") = none, arg("token_url") = none, arg("config_path") = none),
        py::typed_static_method<T, "try_default", &py::try_default>(
            d, nullptr, arg("kvt_domain") = none, arg("api_url") = none, arg("id_token") = none,
            arg("config_path") = none),
    };
  }
};

}  // namespace kvt::records

template struct kvt::py::Declared<kvt::kvt_py_shared::AuthenticationContext>;
