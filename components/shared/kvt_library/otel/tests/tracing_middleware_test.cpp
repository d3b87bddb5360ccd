/*
 * Runs prepare() and handle() against a recording sink and, where an answer is needed, a local
 * fake server, then inspects the captured spans, events and echoed headers. The cases follow a
 * request's possible ends: prepared but not sent, answered with a status, failed in transport, or
 * never buildable. The sink is created before the spans it has to capture. The propagator is
 * process-wide state, so the test that installs one also removes it.
 */
#include "kvt_library/otel/tracing_middleware.hpp"

#include <gtest/gtest.h>

#include "fake_server.hpp"
#include "kvt_library/otel/propagator.hpp"
#include "tracing/recording_sink.hpp"

namespace kvt::kvt_library {
namespace {

using http::testing::FakeServer;

const http::Client& client() {
  // Redirects are not followed, so the 302 case below reaches handle() as an answer instead of
  // leading to another request.
  static const http::Client c = http::Client::build({.redirect = http::RedirectPolicy::none}).value();
  return c;
}

std::string field(const tracing::RecordedSpan& s, std::string_view name) {
  const auto* f = s.field(name);
  // Keeps three cases apart: a field the span never declared, one declared without a value, and
  // one with a value, which may itself be the empty text.
  return f == nullptr ? "<undeclared>" : f->empty ? "<empty>" : f->value;
}

TEST(OtelSpan, FieldsFromTheRequest) {
  tracing::RecordingSink sink;
  struct Case {
    const char* url;
    const char* port;
    const char* address;
  };
  // The ports cover scheme defaults (443, 80, 21), an unknown scheme that gives 0, and an explicit
  // 8443; the IPv6 host keeps its brackets.
  const Case cases[] = {
      {"https://api.example.test/graphql", "443", "api.example.test"},
      {"http://api.example.test/graphql", "80", "api.example.test"},
      {"ftp://files.example.test/x", "21", "files.example.test"},
      {"custom://h.test/x", "0", "h.test"},
      {"https://[::1]:8443/a%20b", "8443", "[::1]"},
  };
  for (const auto& c : cases) {
    // Clearing per case lets the size check below count just this case's span.
    sink.clear();
    { auto traced = prepare(http::RequestBuilder("POST", c.url), client(), "GetInfraProfile", true); }
    auto spans = sink.spans();
    ASSERT_EQ(spans.size(), 1u) << c.url;
    const auto& s = spans[0];
    EXPECT_EQ(s.name, "HTTP request");
    EXPECT_EQ(s.target, "kvt_library::otel");
    EXPECT_EQ(s.level, tracing::Level::info);
    EXPECT_EQ(field(s, "server.port"), c.port) << c.url;
    EXPECT_EQ(field(s, "server.address"), c.address) << c.url;
    EXPECT_EQ(field(s, "http.request.method"), "POST");
    EXPECT_EQ(field(s, "otel.kind"), "client");
    EXPECT_EQ(field(s, "otel.name"), "GetInfraProfile");
    EXPECT_EQ(field(s, "otel.status_code"), "<empty>");
    // The builder was given no user agent, so the field holds empty text and not the "<empty>"
    // marker.
    EXPECT_EQ(field(s, "user_agent.original"), "");
  }
  auto with_path = prepare(http::RequestBuilder("GET", "http://h.test/a%20b/c d"), client(), "Op", true);
  // An existing escape is left as it is, so %20 does not become %2520, while a raw space is
  // encoded.
  EXPECT_EQ(field(sink.spans().back(), "url.path"), "/a%20b/c%20d");
  EXPECT_EQ(field(sink.spans().back(), "url.scheme"), "http");
}

TEST(OtelSpan, UserAgentLosesQuotesAndKeepsBackslashes) {
  EXPECT_EQ(user_agent_for_span("kvt/1.0 (linux)"), "kvt/1.0 (linux)");
  EXPECT_EQ(user_agent_for_span("a\"b"), "a\\b");
  // A backslash and a tab pass through unchanged, while control byte 1 turns into the text \x1.
  EXPECT_EQ(user_agent_for_span("a\\b\tc\x01"), "a\\b\tc\\x1");
  // Bytes outside ASCII are escaped one by one, so the two-byte letter gives two escapes.
  EXPECT_EQ(user_agent_for_span("caf\xc3\xa9"), "caf\\xc3\\xa9");
}

TEST(OtelSpan, OutcomesOfResponses) {
  auto& server = FakeServer::shared();
  tracing::RecordingSink sink;
  const std::pair<std::string, const char*> cases[] = {
      {"/status/200", "<empty>"}, {"/status/302", "<empty>"}, {"/status/400", "ERROR"},
      {"/status/404", "ERROR"},   {"/status/500", "ERROR"},
  };
  for (const auto& [path, status] : cases) {
    sink.clear();
    http::Runtime rt;
    auto answer = handle(rt, prepare(http::RequestBuilder("GET", server.url(path)), client(), "Op", true));
    ASSERT_TRUE(answer) << path;  // an error status is an answer, untouched
    auto s = sink.spans().at(0);
    EXPECT_TRUE(s.closed);
    // One entry means the span was current for the send alone.
    EXPECT_EQ(s.entered, 1);
    EXPECT_EQ(field(s, "otel.status_code"), status) << path;
    // The eight characters of "/status/" are skipped, which leaves the code, such as "404".
    EXPECT_EQ(*s.attribute("http.response.status.code"), path.substr(8));
    EXPECT_EQ(field(s, "http.response.status_code"), "<empty>");
    EXPECT_EQ(sink.events_with("traced response with status: " + path.substr(8)).size(), 1u);
  }
}

TEST(OtelSpan, TransportFailureIsRecorded) {
  tracing::RecordingSink sink;
  http::Runtime rt;
  // Relies on nothing listening on local port 1, so the connection fails without any outside
  // network.
  auto answer = handle(rt, prepare(http::RequestBuilder("GET", "http://127.0.0.1:1/x"), client(), "Op", true));
  ASSERT_FALSE(answer);
  auto s = sink.spans().at(0);
  EXPECT_EQ(field(s, "otel.status_code"), "ERROR");
  EXPECT_EQ(field(s, "error.message"), "error sending request for url (http://127.0.0.1:1/x)");
  EXPECT_NE(field(s, "error.cause_chain").find("kind: Request"), std::string::npos);
  EXPECT_TRUE(s.has_error_status);
  EXPECT_EQ(s.error_status, "error sending request for url (http://127.0.0.1:1/x)");
  // No response arrived, so there must be no status attribute at all, not even an empty one.
  EXPECT_EQ(s.attribute("http.response.status.code"), nullptr);
}

TEST(OtelSpan, UnbuildableRequestOpensTheErrorSpanAndSendsNothing) {
  tracing::RecordingSink sink;
  http::Runtime rt;
  // The text has no scheme, so building fails inside prepare() and handle() returns that error
  // without using the runtime.
  auto answer = handle(rt, prepare(http::RequestBuilder("POST", "not a url"), client(), "GetInfraProfile", true));
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().display(), "builder error");
  auto spans = sink.spans();
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].name, kErrorSpanName);
  EXPECT_EQ(spans[0].level, tracing::Level::error);
  // The error span spells the kind with a capital, unlike the "client" of a normal request span.
  EXPECT_EQ(field(spans[0], "otel.kind"), "Client");
  EXPECT_EQ(field(spans[0], "otel.name"), "GetInfraProfile");
  EXPECT_EQ(field(spans[0], "error.message"), "builder error");
  EXPECT_EQ(field(spans[0], "otel.status.code"), "<empty>");
  EXPECT_TRUE(spans[0].closed);
}

// Writes a fixed trace header, standing for an installed OpenTelemetry propagator.
class FixedPropagator final : public Propagator {
 public:
  void inject(tracing::SpanId, http::HeaderMap& headers) const override { headers.insert("traceparent", "00-abc-def-01"); }
};

TEST(OtelPropagation, NoHeaderUnlessAPropagatorIsInstalled) {
  auto& server = FakeServer::shared();
  http::Runtime rt;
  auto plain = handle(rt, prepare(http::RequestBuilder("GET", server.url("/echo")), client(), "Op", true));
  ASSERT_TRUE(plain);
  // The server echoes the request headers in its body, so their absence there shows that none was
  // sent, although propagation was requested.
  EXPECT_EQ(plain->body.find("traceparent"), std::string::npos);

  FixedPropagator p;
  set_propagator(&p);
  auto traced = handle(rt, prepare(http::RequestBuilder("GET", server.url("/echo")), client(), "Op", true));
  // The propagator is still installed here, so the flag alone has to suppress the header.
  auto switched_off = handle(rt, prepare(http::RequestBuilder("GET", server.url("/echo")), client(), "Op", false));
  // Removed before the assertions: a failing ASSERT returns at once and would leave the global
  // pointer aimed at a destroyed local.
  set_propagator(nullptr);
  ASSERT_TRUE(traced);
  EXPECT_NE(traced->body.find(R"(["traceparent", "00-abc-def-01"])"), std::string::npos);
  ASSERT_TRUE(switched_off);
  EXPECT_EQ(switched_off->body.find("traceparent"), std::string::npos);
}

}  // namespace
}  // namespace kvt::kvt_library
