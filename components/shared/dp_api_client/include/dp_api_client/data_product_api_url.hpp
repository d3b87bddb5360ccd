#pragma once
// Where a running data product's REST API lives, from the platform endpoint and the product's name.
#include <expected>
#include <string>
#include <string_view>

#include "kw_api_types/context/endpoint_context.hpp"
#include "result/failure.hpp"

namespace kvt::dp_api_client {

// The data-plane address of a data product (without "/api"):
//   single domain:  scheme "://kvt." domain "/dp/" name
//   otherwise:      scheme "://dp." domain "/" name
// where the scheme is the API URL's outside the cluster and "http" inside it.
//
// The request sent there carries the caller's token, so the name is one path segment whatever it
// holds: a "/", "?" or "#" in it would send that token to another path or drop the API path into
// the query or fragment, so every byte outside the unreserved characters is percent-encoded (valid
// names come out unchanged). "." and ".." would resolve to the parent path however they are
// written, so they are refused with a message naming them.
[[nodiscard]] result::Outcome<std::string> data_product_api_url(const kw_api_types::EndpointContext& endpoint,
                                                                std::string_view name);

}  // namespace kvt::dp_api_client
