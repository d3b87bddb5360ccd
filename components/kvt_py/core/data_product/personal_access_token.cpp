// create_personal_access_token(name, description=None, expires=None, authentication_context=None):
// creates one personal access token on the platform, shows it once, and returns it. It works like
// the command-line tools: through the per-user configuration and its token providers, never an
// interactive sign-in and never a context built from the environment.
#include "data_product/platform/platform_functions.hpp"

#include "data_product/platform/call_runtime.hpp"
#include "decode/terminal_text.hpp"
#include "kvt_cli_shared/personal_access_token/personal_access_token.hpp"
#include "kvt_client_auth/config/config.hpp"
#include "kvt_py_shared/auth/py_authentication_context.hpp"
#include "data_product/console.hpp"
#include "python_binding/function.hpp"

namespace kvt::kvt_py {

namespace {

// A given context decides where the mutation goes: its GraphQL endpoint. The command-line client
// posts to its API address followed by "/graphql", so the address is the endpoint without that
// suffix (taken as it is when it has none).
std::string api_address_of(const kvt_py_shared::AuthenticationContext& context) {
  std::string_view graphql = context.client.endpoint.graphql_url();
  constexpr std::string_view kSuffix = "/graphql";
  if (graphql.ends_with(kSuffix)) graphql.remove_suffix(kSuffix.size());
  return std::string(graphql);
}

py::Result<kvt_client_auth::AuthenticatedClient> client_for(const std::optional<kvt_py_shared::AuthenticationContext>& context) {
  std::optional<std::string> path;
  std::optional<std::string> address;
  if (context) {
    address = api_address_of(*context);
  } else {
    KVT_TRY_ASSIGN(found, kvt_client_auth::default_config_path());
    path = std::move(found);
  }
  return kvt_client_auth::authenticated_client_from_config(path, address);
}

py::Result<py::Ref> create_personal_access_token(std::string name, std::optional<std::string> description,
                                                 std::optional<std::string> expires,
                                                 std::optional<kvt_py_shared::AuthenticationContext> context) {
  KVT_TRY_ASSIGN(client, client_for(context));
  kvt_cli_shared::AccessTokenConfig request{std::nullopt, std::move(name), std::move(description), std::move(expires)};
  KVT_TRY_ASSIGN(created, platform::with_call_runtime([&](http::Runtime& rt) -> py::Result<kvt_cli_shared::CreatedTokens> {
                   return kvt_cli_shared::add_personal_access_tokens(rt, client, request);
                 }));
  if (created.size() != 1) {
    return py::fail(py::Failure::exception("Expected exactly one token to be created, got " + std::to_string(created.size())));
  }
  const auto& [token_name, value] = created.front();
  // The token is shown this once; the platform keeps no copy it could show again.
  KVT_TRY(write_stdout("Created personal access token " + decode::terminal_safe(token_name) + "\n"));
  KVT_TRY(write_stdout("Save this token in a secure place. You will not be able to retrieve it again.\n\n"));
  KVT_TRY(write_stdout("Token: " + decode::terminal_safe(value) + "\n"));
  return py::make_str(value);
}

}  // namespace

PyMethodDef& create_personal_access_token_def() {
  using py::arg;
  return py::function<"create_personal_access_token", &create_personal_access_token>(
      arg("name"), arg("description") = py::none, arg("expires") = py::none,
      arg("authentication_context") = py::none);
}

}  // namespace kvt::kvt_py
