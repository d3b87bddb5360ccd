/*
 * Turns what a caller knows about a data product into a checked full name, an address and a client
 * configuration. An address comes either from a name joined with the platform endpoint or from an
 * absolute URL, and data_plane_configuration then builds the client on it.
 */
#include "data_product/data_plane/addressing.hpp"

#include "dp_api_client/data_product_api_url.hpp"
#include "kw_api_types/http/token_headers.hpp"
#include "result/try.hpp"
#include "url/url.hpp"

namespace kvt::kvt_py::data_plane {

using result::Failure;

result::Outcome<kvt_core::DataProductFullName> data_product_full_name_from_parts(
    std::string_view name, const std::optional<std::string>& environment) {
  // The separator is refused in both parts, since otherwise name "a//b" could be read as a name
  // with an environment.
  if (name.find("//") != std::string_view::npos) {
    return result::fail(Failure::exception("Invalid data product name: " + std::string(name) +
                                           ", must not contain the `//` sequence"));
  }
  if (name.empty()) {
    return result::fail(Failure::exception("Invalid data product name: " + std::string(name) + ", must not be empty"));
  }
  if (environment && environment->find("//") != std::string::npos) {
    return result::fail(
        Failure::exception("Invalid environment name: " + *environment + ", must not contain the `//` sequence"));
  }
  // A missing and an empty environment take the same path, so "orders" with "" equals "orders"
  // with none.
  if (!environment || environment->empty()) {
    // Without "//" the text is a bare name.
    KVT_TRY_ASSIGN(bare, kvt_core::DataProductFullName::parse(name));
    return std::move(bare);
  }
  return kvt_core::DataProductFullName::from_parts(name, *environment);
}

result::Outcome<std::string> format_data_product_url(const AuthenticationContext& context, std::string_view name) {
  return dp_api_client::data_product_api_url(context.client.endpoint, name);
}

result::Outcome<std::string> data_plane_address(const AuthenticationContext& context,
                                                std::string_view full_name_or_url) {
  if (full_name_or_url.find("://") == std::string_view::npos) return format_data_product_url(context, full_name_or_url);
  KVT_TRY_ASSIGN(parsed, url::Url::parse(full_name_or_url));
  return std::string(parsed.href());
}

dp_api_client::Configuration data_plane_configuration(const AuthenticationContext& context, std::string_view address) {
  std::string base_path(address);
  base_path.append("/api");
  return dp_api_client::Configuration::for_client(
      std::move(base_path),
      kw_api_types::authenticated_http_client(context.client.http_client, context.client.token_provider));
}

}  // namespace kvt::kvt_py::data_plane
