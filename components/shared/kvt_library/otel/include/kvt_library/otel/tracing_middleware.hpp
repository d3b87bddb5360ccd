#pragma once
// The traced send of a platform request: prepare() builds the request and opens its
// "HTTP request" span (or, when the request cannot be built, an error span); handle() injects the
// trace context, sends, records the outcome on the span and returns the answer or error untouched.
#include <string>
#include <string_view>
#include <variant>

#include "http/client.hpp"
#include "http/request.hpp"
#include "http/runtime.hpp"
#include "tracing/tracing.hpp"

namespace kvt::kvt_library {

inline constexpr std::string_view kTarget = "kvt_library::otel";
// The name of the span opened for a request that could not be built.
inline constexpr std::string_view kErrorSpanName = "kvt_http";

struct TracedRequest {
  struct Ready {
    http::Request request;
    tracing::Span span;
    std::string name;
    http::Client client;
    bool propagate = true;
  };
  struct Failed {
    tracing::Span span;
    http::Error error;
  };
  std::variant<Ready, Failed> state;
};

[[nodiscard]] TracedRequest prepare(http::RequestBuilder builder, const http::Client& client,
                                    std::string_view operation_name, bool propagate);

[[nodiscard]] http::Result<http::Response> handle(http::Runtime& rt, TracedRequest traced);

// The user agent as the span shows it: escaped bytes, double quotes removed.
[[nodiscard]] std::string user_agent_for_span(std::string_view header_value);

}  // namespace kvt::kvt_library
