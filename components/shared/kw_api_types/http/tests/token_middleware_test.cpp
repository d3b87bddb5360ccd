#include <gtest/gtest.h>

#include "fake_server.hpp"
#include "kw_api_types/http/token_headers.hpp"
#include "tracing/recording_sink.hpp"

namespace kvt::kw_api_types {
namespace {

using kvt_client_auth::PendingFetch;
using kvt_client_auth::ProviderToken;
using kvt_client_auth::TokenProvider;
using http::testing::FakeServer;

TokenProvider fixed(http::HeaderMap headers) {
  auto token = std::make_shared<const ProviderToken>(ProviderToken{std::move(headers), kvt_client_auth::NEVER_EXPIRES});
  return TokenProvider::make([token]() -> PendingFetch { return kvt_client_auth::ready(token); });
}

TokenProvider failing() {
  return TokenProvider::make([]() -> PendingFetch {
    return [](http::Runtime&) -> kvt_client_auth::Result<kvt_client_auth::TokenRef> {
      return std::unexpected(kvt_client_auth::ProviderError{"exhausted chain of TokenProviders", {}, false});
    };
  });
}

const http::Client& plain_client() {
  static const http::Client c = http::Client::build({}).value();
  return c;
}

std::vector<std::string> messages(const tracing::RecordingSink& sink) {
  std::vector<std::string> out;
  for (const auto& e : sink.events()) out.push_back(std::string(tracing::level_name(e.level)) + " " + e.message);
  return out;
}

TEST(TokenMiddleware, EmptyHeadersAreWarnedAboutAndTheRequestStillGoes) {
  auto& server = FakeServer::shared();
  tracing::RecordingSink sink;
  http::Runtime rt;
  auto client = authenticated_http_client(plain_client(), fixed({}));
  auto answer = client.send(rt, http::RequestBuilder("GET", server.url("/echo")).build().value());
  ASSERT_TRUE(answer) << answer.error().display();
  EXPECT_EQ(messages(sink), (std::vector<std::string>{"DEBUG Token provider returned 0 headers",
                                                      "WARN No authorization header found in token provider response!",
                                                      "DEBUG HTTP request", "DEBUG HTTP response"}));
  auto request = sink.events_with("HTTP request").at(0);
  EXPECT_EQ(request.target, "kw_api_types::http");
  EXPECT_EQ(request.field("method")->value, "GET");
  EXPECT_EQ(request.field("url")->value, server.url("/echo"));
  EXPECT_EQ(request.field("headers")->value, "0");
  EXPECT_EQ(sink.events_with("HTTP response").at(0).field("status")->value, "200 OK");
}

TEST(TokenMiddleware, ProviderHeadersReplaceTheRequestsAndNoValueIsLogged) {
  auto& server = FakeServer::shared();
  tracing::RecordingSink sink;
  http::Runtime rt;
  http::HeaderMap h;
  h.append("Authorization", "Bearer SECRET-BEARER", true);
  h.append("x-korvanta-token", "SECRET-STATIC", true);
  auto client = authenticated_http_client(plain_client(), fixed(h));
  auto request = http::RequestBuilder("GET", server.url("/echo")).header("authorization", "Bearer stale").build().value();
  auto answer = client.send(rt, std::move(request));
  ASSERT_TRUE(answer);
  EXPECT_NE(answer->body.find(R"(["Authorization", "Bearer SECRET-BEARER"])"), std::string::npos);
  EXPECT_NE(answer->body.find(R"(["x-korvanta-token", "SECRET-STATIC"])"), std::string::npos);
  EXPECT_EQ(answer->body.find("stale"), std::string::npos);
  EXPECT_EQ(sink.events_with("Injecting Authorization header").size(), 1u);
  EXPECT_EQ(sink.events_with("HTTP request").at(0).field("headers")->value, "2");
  std::string seen = sink.everything();
  EXPECT_EQ(seen.find("SECRET"), std::string::npos);
}

TEST(TokenMiddleware, UnreadableAuthorizationIsOnlyAWarning) {
  auto& server = FakeServer::shared();
  tracing::RecordingSink sink;
  http::Runtime rt;
  http::HeaderMap h;
  h.append("Authorization", "Bearer caf\xc3\xa9");
  auto answer = authenticated_http_client(plain_client(), fixed(h)).send(rt, http::RequestBuilder("GET", server.url("/echo")).build().value());
  ASSERT_TRUE(answer);
  EXPECT_EQ(sink.events_with("No authorization header found in token provider response!").size(), 1u);
  EXPECT_NE(answer->body.find("Bearer caf"), std::string::npos);
}

TEST(TokenMiddleware, AFailingProviderStopsTheRequest) {
  auto& server = FakeServer::shared();
  server.reset();
  tracing::RecordingSink sink;
  http::Runtime rt;
  auto answer = authenticated_http_client(plain_client(), failing()).send(rt, http::RequestBuilder("GET", server.url("/echo")).build().value());
  ASSERT_FALSE(answer);
  EXPECT_TRUE(std::holds_alternative<http::MiddlewareError>(answer.error()));
  EXPECT_EQ(answer.error().display(), "Token retrieval failed: exhausted chain of TokenProviders");
  EXPECT_TRUE(server.requests().empty());
  auto failed = sink.events_with("token provider failed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].level, tracing::Level::error);
  EXPECT_EQ(failed[0].field("error")->value, "exhausted chain of TokenProviders");

  auto direct = apply_token_headers(rt, failing());
  ASSERT_FALSE(direct);
  EXPECT_EQ(direct.error().display(), "Token retrieval failed: exhausted chain of TokenProviders");
}

TEST(TokenMiddleware, ErrorStatusIsAResponseAndTransportFailureAWarning) {
  auto& server = FakeServer::shared();
  tracing::RecordingSink sink;
  http::Runtime rt;
  auto client = authenticated_http_client(plain_client(), fixed({}));
  auto missing = client.send(rt, http::RequestBuilder("GET", server.url("/status/404")).build().value());
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(sink.events_with("HTTP response").at(0).field("status")->value, "404 Not Found");

  auto refused = client.send(rt, http::RequestBuilder("GET", "http://127.0.0.1:1/x").build().value());
  ASSERT_FALSE(refused);
  EXPECT_TRUE(std::holds_alternative<http::Error>(refused.error()));
  auto warned = sink.events_with("HTTP request failed");
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_EQ(warned[0].field("error")->value, "error sending request for url (http://127.0.0.1:1/x)");
}

TEST(TokenMiddleware, AddressPasswordsNeverReachEventsOrErrors) {
  tracing::RecordingSink sink;
  http::Runtime rt;
  auto client = authenticated_http_client(plain_client(), fixed({}));
  auto refused = client.send(rt, http::RequestBuilder("GET", "http://alice:PASSWORD1@127.0.0.1:1/x").build().value());
  ASSERT_FALSE(refused);
  const std::string shown = "http://alice:***@127.0.0.1:1/x";
  EXPECT_EQ(refused.error().display(), "error sending request for url (" + shown + ")");
  EXPECT_EQ(refused.error().debug().find("PASSWORD1"), std::string::npos);
  EXPECT_EQ(sink.events_with("HTTP request").at(0).field("url")->value, shown);
  for (const auto& e : sink.events()) {
    EXPECT_EQ(e.message.find("PASSWORD1"), std::string::npos) << e.message;
    for (const auto& f : e.fields) EXPECT_EQ(f.value.find("PASSWORD1"), std::string::npos) << e.message << " " << f.name;
  }
}

TEST(SendTraced, EmitsTheSendEventAndOneSpan) {
  auto& server = FakeServer::shared();
  tracing::RecordingSink sink;
  http::Runtime rt;
  auto answer = send_traced(rt, plain_client(), http::RequestBuilder("POST", server.url("/echo")).json("{}"), "GetInfraProfile");
  ASSERT_TRUE(answer);
  auto sent = sink.events_with("HTTP Client send()");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, "kw_api_types::http");
  EXPECT_EQ(sent[0].field("span")->value, "GetInfraProfile");
  ASSERT_EQ(sink.spans().size(), 1u);
}

}  // namespace
}  // namespace kvt::kw_api_types
