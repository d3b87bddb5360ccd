/*
 * Composes the address of a data product from the endpoint's scheme and domain and the product's
 * name as one encoded path segment. A name that has no such segment is refused before anything is
 * composed.
 */
#include "dp_api_client/data_product_api_url.hpp"

#include <variant>

#include "dp_api_client/path_segment.hpp"

namespace kvt::dp_api_client {

result::Outcome<std::string> data_product_api_url(const kw_api_types::EndpointContext& endpoint,
                                                  std::string_view name) {
  std::optional<std::string> segment = path_segment(name);
  if (!segment) {
    return result::fail(result::Failure::exception("invalid data product name \"" + std::string(name) +
                                                   "\": \".\" and \"..\" cannot name a data product in its address"));
  }
  // Only an external endpoint brings its own scheme; any other kind gets plain http.
  const auto* external = std::get_if<kw_api_types::External>(&endpoint);
  std::string url = external != nullptr ? external->scheme : std::string("http");
  // The host prefix and the path go together: a single domain gives "://kvt.<domain>/dp/<name>",
  // otherwise "://dp.<domain>/<name>".
  url += endpoint.single_domain() ? "://kvt." : "://dp.";
  url += endpoint.domain();
  url += endpoint.single_domain() ? "/dp/" : "/";
  url += *segment;
  return url;
}

}  // namespace kvt::dp_api_client
