#include "kw_api_types/http/token_headers.hpp"

#include "kvt_library/otel/tracing_middleware.hpp"
#include "tracing/tracing.hpp"

namespace kvt::kw_api_types {

http::Result<http::Response> send_traced(http::Runtime& rt, const http::Client& client, http::RequestBuilder builder,
                                         std::string_view operation_name) {
  tracing::event(tracing::Level::debug, kHttpTarget, "HTTP Client send()", {{"span", operation_name}});
  return kvt_library::handle(rt, kvt_library::prepare(std::move(builder), client, operation_name, true));
}

}  // namespace kvt::kw_api_types
