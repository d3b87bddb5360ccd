/*
 * Carries a request through two steps that share one TracedRequest. prepare() settles early
 * whether the request can be built and opens the matching span; handle() consumes the result,
 * either returning the stored build error or sending the request under its span. The span's fields
 * are declared at creation, some of them empty, and handle() fills in the outcome before closing
 * it. Tracing never changes the answer or error that the caller receives.
 */
#include "kvt_library/otel/tracing_middleware.hpp"

#include "http/headers.hpp"
#include "kvt_library/otel/propagator.hpp"

namespace kvt::kvt_library {

using tracing::Empty;
using tracing::Level;

// An escaped quote loses its quote and keeps the backslash before it.
std::string user_agent_for_span(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  // Escaping comes first and erasing second: a"b becomes a\"b and then a\b.
  http::append_escaped_bytes(out, value, http::Backslash::as_is);
  std::erase(out, '"');
  return out;
}

TracedRequest prepare(http::RequestBuilder builder, const http::Client& client, std::string_view operation_name,
                      bool propagate) {
  auto request = builder.build();
  if (!request) {
    // The text is taken before the error is moved into Failed below, and it has to outlive the
    // view passed to the span.
    std::string text = request.error().display();
    tracing::Span span(Level::error, kTarget, kErrorSpanName,
                       {{"otel.name", operation_name},
                        {"otel.kind", std::string_view("Client")},
                        {"error.message", std::string_view(text)},
                        {"otel.status.code", Empty{}},
                        {"http.request.method", Empty{}},
                        {"url.scheme", Empty{}},
                        {"server.address", Empty{}},
                        {"server.port", Empty{}},
                        {"user_agent.original", Empty{}}});
    return TracedRequest{TracedRequest::Failed{std::move(span), std::move(request.error())}};
  }
  // With tracing disabled the span stays default-constructed and none of the field values are
  // computed, but the request is still sent.
  tracing::Span span;
  if (tracing::enabled()) {
    const url::Url& u = request->url;
    const http::Header* ua = request->headers.find("user-agent");
    // A header marked sensitive is shown as a fixed word, so its value never reaches the span; a
    // missing header gives empty text.
    std::string agent = ua == nullptr ? std::string() : ua->sensitive ? std::string("Sensitive") : user_agent_for_span(ua->value);
    // A scheme without a known default port, and no explicit one, is recorded as port 0.
    std::uint64_t port = u.port_or_known_default().value_or(0);
    span = tracing::Span(Level::info, kTarget, "HTTP request",
                         {{"http.request.method", std::string_view(request->method)},
                          {"url.path", u.path()},
                          {"url.scheme", u.scheme()},
                          {"server.address", u.host()},
                          {"server.port", port},
                          {"user_agent.original", std::string_view(agent)},
                          {"otel.kind", std::string_view("client")},
                          {"otel.name", operation_name},
                          {"otel.status_code", Empty{}},
                          {"http.response.status_code", Empty{}},
                          {"error.message", Empty{}},
                          {"error.cause_chain", Empty{}}});
  }
  // The request is moved only now, because the span's fields were read through views into it.
  return TracedRequest{TracedRequest::Ready{std::move(*request), std::move(span), std::string(operation_name), client, propagate}};
}

http::Result<http::Response> handle(http::Runtime& rt, TracedRequest traced) {
  if (auto* failed = std::get_if<TracedRequest::Failed>(&traced.state)) {
    // Nothing is sent for a request that could not be built; its span is closed and the build
    // error handed back.
    failed->span.close();
    return std::unexpected(std::move(failed->error));
  }
  auto& ready = std::get<TracedRequest::Ready>(traced.state);
  const tracing::Span& span = ready.span;
  span.record("otel.name", std::string_view(ready.name));
  if (ready.propagate) {
    // Headers must be injected before the send, which moves the request away.
    if (const Propagator* p = propagator()) p->inject(span.id(), ready.request.headers);
  }
  // The lambda limits the entered scope to the send, so the span has been left again before the
  // outcome is recorded and the span closed.
  http::Result<http::Response> answer = [&] {
    tracing::Span::Entered entered(span);
    return rt.send(ready.client, std::move(ready.request));
  }();
  if (span.active()) {
    if (answer) {
      std::uint16_t s = answer->status;
      // Statuses 100 to 399 leave the field empty, so 302 is no error while 404 is; the answer is
      // returned in both cases.
      if (s < 100 || s > 399) span.record("otel.status_code", std::string_view("ERROR"));
      std::string code = std::to_string(s);
      span.set_attribute("http.response.status.code", code);
      std::string message = "traced response with status: " + code;
      tracing::event(Level::debug, kTarget, message);
    } else {
      const http::Error& e = answer.error();
      std::string text = e.display();
      std::string chain = e.debug();
      span.record("otel.status_code", std::string_view("ERROR"));
      span.record("error.message", std::string_view(text));
      span.record("error.cause_chain", std::string_view(chain));
      // Only an error of the status kind carries a code; a failed connection has none to record.
      if (e.kind() == http::ErrorKind::status) span.set_attribute("http.response.status.code", std::to_string(e.status_code()));
      span.set_error_status(text);
    }
  }
  // Closing comes last, after the outcome has been written to the span.
  ready.span.close();
  return answer;
}

}  // namespace kvt::kvt_library
