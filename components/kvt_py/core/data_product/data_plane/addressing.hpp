#pragma once
// How the platform functions that talk to a running data product name and reach it: the checked
// full name built from a name and an environment, the data-plane address (from a name, or given as
// an absolute URL), and the client configuration of one operation.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "dp_api_client/configuration.hpp"
#include "kvt_core/data_product/full_name.hpp"
#include "kvt_py_shared/auth/auth_context.hpp"
#include "result/failure.hpp"

namespace kvt::kvt_py::data_plane {

using kvt_py_shared::AuthenticationContext;

// The name must be non-empty and neither part may contain "//"; an empty environment counts as
// none.
[[nodiscard]] result::Outcome<kvt_core::DataProductFullName> data_product_full_name_from_parts(
    std::string_view name, const std::optional<std::string>& environment);

// Where a data product named `name` serves its API (without "/api") under the context's platform.
[[nodiscard]] result::Outcome<std::string> format_data_product_url(const AuthenticationContext& context,
                                                                   std::string_view name);

// An argument that contains "://" is an absolute URL and the address is its normalised form (an
// unparsable one fails with the URL parser's message); anything else names the data product.
[[nodiscard]] result::Outcome<std::string> data_plane_address(const AuthenticationContext& context,
                                                              std::string_view full_name_or_url);

// The client of one operation: base path = address + "/api", an HTTP client sharing the context's
// connections whose one middleware puts the context's token headers on every request.
[[nodiscard]] dp_api_client::Configuration data_plane_configuration(const AuthenticationContext& context,
                                                                    std::string_view address);

}  // namespace kvt::kvt_py::data_plane
