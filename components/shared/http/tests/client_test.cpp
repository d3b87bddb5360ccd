// The client against the fake platform server and the forward proxy on 127.0.0.1.
#include <gtest/gtest.h>

#include "fake_server.hpp"
#include "http/client.hpp"
#include "http/runtime.hpp"

namespace kvt::http {
namespace {

using testing::FakeServer;

Client client(ClientConfig config = {}) { return Client::build(std::move(config)).value(); }

Result<Response> get(const Client& c, const std::string& url, HeaderMap headers = {}) {
  Runtime rt;
  return rt.send(c, RequestBuilder("GET", url).headers(headers).build().value());
}

TEST(HttpClient, SendsAndReadsTheWholeAnswer) {
  auto& server = FakeServer::shared();
  Runtime rt;
  auto request = RequestBuilder("POST", server.url("/echo"))
                     .header("x-korvanta-token", "")
                     .json(R"({"a":1})")
                     .build();
  auto answer = rt.send(client(), std::move(*request));
  ASSERT_TRUE(answer) << answer.error().display();
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->content_type(), "application/json");
  EXPECT_NE(answer->body.find(R"("method": "POST")"), std::string::npos);
  EXPECT_NE(answer->body.find(R"("body": "{\"a\":1}")"), std::string::npos);
  // An empty header value is sent as such, and nothing libcurl would add on its own.
  EXPECT_NE(answer->body.find(R"(["x-korvanta-token", ""])"), std::string::npos);
  EXPECT_EQ(answer->body.find("Expect"), std::string::npos);
}

TEST(HttpClient, ErrorStatusesAreAnswersWithTheirTexts) {
  auto& server = FakeServer::shared();
  struct Case {
    std::string path;
    const char* text;
  };
  const Case cases[] = {
      {"/status/404", "HTTP status client error (404 Not Found) for url ("},
      {"/status/500", "HTTP status server error (500 Internal Server Error) for url ("},
      {"/status/599?reason=Network%20Read%20Timeout", "HTTP status server error (599 Network Read Timeout) for url ("},
      {"/status/599?reason=", "HTTP status server error (599 <unknown status code>) for url ("},
      // A phrase of the server's own shows its quotes, backslashes and other bytes escaped.
      {"/status/599?reason=say%20%22hi%22%5C%C3%A9%01", R"(HTTP status server error (599 say \"hi\"\\\xe9\x1) for url ()"},
  };
  Client c = client();
  for (const auto& k : cases) {
    auto answer = get(c, server.url(k.path));
    ASSERT_TRUE(answer) << answer.error().display();
    auto status = answer->error_for_status();
    ASSERT_FALSE(status) << k.path;
    EXPECT_EQ(status.error().display(), k.text + server.url(k.path) + ")");
  }
  EXPECT_TRUE(get(c, server.url("/status/204"))->error_for_status());
}

TEST(HttpClient, TransportFailuresNameTheUrl) {
  auto& server = FakeServer::shared();
  Client c = client();
  auto dropped = get(c, server.url("/drop"));
  ASSERT_FALSE(dropped);
  EXPECT_EQ(dropped.error().display(), "error sending request for url (" + server.url("/drop") + ")");

  // Nothing listens on port 1 of the loopback address.
  auto refused = get(c, "http://127.0.0.1:1/x");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().display(), "error sending request for url (http://127.0.0.1:1/x)");
  EXPECT_NE(refused.error().debug().find("source:"), std::string::npos);
}

// What the transport said travels beside the text, with its kind: what Python raises as the
// cause. A request that got an answer whose body then failed has none.
TEST(HttpClient, TransportFailuresCarryTheTransportsReason) {
  auto& server = FakeServer::shared();
  Client c = client();
  auto refused = get(c, "http://user:PASSWORD@127.0.0.1:1/x");
  ASSERT_FALSE(refused);
  ASSERT_TRUE(refused.error().transport());
  EXPECT_EQ(refused.error().transport()->kind, TransportKind::refused);
  EXPECT_TRUE(refused.error().transport()->text.starts_with("Failed to connect to 127.0.0.1 port 1 after "))
      << refused.error().transport()->text;
  EXPECT_EQ(refused.error().transport()->text.find("PASSWORD"), std::string::npos);

  ClientConfig slow;
  slow.low_speed_time = std::chrono::seconds(1);
  auto timed_out = get(client(slow), server.url("/hang?seconds=20"));
  ASSERT_FALSE(timed_out);
  EXPECT_EQ(timed_out.error().display(), "error sending request for url (" + server.url("/hang?seconds=20") + ")");
  ASSERT_TRUE(timed_out.error().transport());
  EXPECT_EQ(timed_out.error().transport()->kind, TransportKind::timed_out);

  auto stalled = get(client(slow), server.url("/stall?seconds=20"));
  ASSERT_FALSE(stalled);
  EXPECT_FALSE(stalled.error().transport());
}

TEST(HttpClient, AStalledBodyIsAbortedInsteadOfHanging) {
  auto& server = FakeServer::shared();
  ClientConfig config;
  config.low_speed_time = std::chrono::seconds(1);  // the default is 60 s; the rule is the same
  auto answer = get(client(config), server.url("/stall?seconds=20"));
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().is_timeout());
  EXPECT_EQ(answer.error().display(), "request or response body error for url (" + server.url("/stall?seconds=20") + ")");
}

TEST(HttpClient, OnlyHttpAndHttpsAreSent) {
  auto answer = get(client(), "ftp://h.test/");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().display(), "builder error for url (ftp://h.test/)");
}

TEST(HttpClient, DefaultTimeouts) {
  ClientConfig config;
  EXPECT_EQ(config.connect_timeout, std::chrono::seconds(30));
  EXPECT_EQ(config.low_speed_limit, 1);
  EXPECT_EQ(config.low_speed_time, std::chrono::seconds(60));
}

TEST(HttpClient, RedirectPolicies) {
  auto& server = FakeServer::shared();
  std::string target = server.url("/echo");
  std::string redirect = server.url("/redirect?status=302&to=/echo");

  auto never = get(client({.redirect = RedirectPolicy::none}), redirect);
  ASSERT_TRUE(never);
  EXPECT_EQ(never->status, 302);
  EXPECT_EQ(never->headers.get("location"), "/echo");

  auto followed = get(client(), redirect);
  ASSERT_TRUE(followed);
  EXPECT_EQ(followed->status, 200);
  EXPECT_EQ(followed->url, target);

}

TEST(HttpClient, TooManyRedirectsIsARedirectError) {
  auto& server = FakeServer::shared();
  server.reset();
  auto answer = get(client(), server.url("/loop"));
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().display(), "error following redirect for url (" + server.url("/loop") + ")");
  EXPECT_EQ(server.requests().size(), 11u);  // the request and ten redirects
}

TEST(HttpClient, CredentialsNeverFollowARedirectToAnotherOrigin) {
  auto& first = FakeServer::shared();
  FakeServer second;
  HeaderMap h;
  h.append("Authorization", "Bearer secret-1", true);
  h.append("x-korvanta-token", "secret-2", true);
  h.append("x-plain", "kept");

  // Same origin: the credentials go along.
  first.reset();
  ASSERT_TRUE(get(client(), first.url("/redirect?to=/echo"), h));
  auto same = first.requests();
  ASSERT_EQ(same.size(), 2u);
  EXPECT_EQ(same[1].header("authorization"), "Bearer secret-1");
  EXPECT_EQ(same[1].header("x-korvanta-token"), "secret-2");

  // Another port is another origin: they stay behind.
  std::string to = second.url("/echo");
  auto answer = get(client(), first.url("/redirect?status=307&to=" + to), h);
  ASSERT_TRUE(answer);
  auto seen = second.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].header("authorization"));
  EXPECT_FALSE(seen[0].header("x-korvanta-token"));
  EXPECT_EQ(seen[0].header("x-plain"), "kept");
}

// Each standard credential header is dropped by its name alone, marked sensitive or not, and in any
// letter case; the same header still follows a redirect within the origin.
class CredentialHeaderOnRedirect : public ::testing::TestWithParam<const char*> {};

TEST_P(CredentialHeaderOnRedirect, StaysWithItsOrigin) {
  auto& first = FakeServer::shared();
  static FakeServer second;
  HeaderMap h;
  h.append(GetParam(), "credential-value");
  h.append("x-plain", "kept");

  first.reset();
  ASSERT_TRUE(get(client(), first.url("/redirect?to=/echo"), h));
  auto same = first.requests();
  ASSERT_EQ(same.size(), 2u);
  EXPECT_EQ(same[1].header(GetParam()), "credential-value");

  second.reset();
  auto answer = get(client(), first.url("/redirect?status=307&to=" + second.url("/echo")), h);
  ASSERT_TRUE(answer) << answer.error().display();
  auto seen = second.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].header(GetParam()));
  EXPECT_EQ(seen[0].header("x-plain"), "kept");
}

INSTANTIATE_TEST_SUITE_P(HttpClient, CredentialHeaderOnRedirect,
                         ::testing::Values("Authorization", "Cookie", "proxy-authorization"));

// The request that follows a redirect: 301 and 302 turn a POST into a GET without its body, 303
// every method but HEAD; 307 and 308, and 301 and 302 for other methods, send method and body again.
TEST(HttpClient, TheMethodAndBodyAfterARedirect) {
  struct Case {
    int status;
    const char* method;
    const char* then;
    bool keeps_body;
  };
  const Case cases[] = {
      {301, "POST", "GET", false}, {302, "POST", "GET", false}, {303, "POST", "GET", false},
      {307, "POST", "POST", true}, {308, "POST", "POST", true}, {301, "PUT", "PUT", true},
      {302, "PUT", "PUT", true},   {303, "PUT", "GET", false},  {307, "PUT", "PUT", true},
      {308, "PUT", "PUT", true},
  };
  auto& server = FakeServer::shared();
  Client c = client();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.status) + " " + k.method);
    server.reset();
    Runtime rt;
    std::string url = server.url("/redirect?status=" + std::to_string(k.status) + "&to=/echo");
    auto answer = rt.send(c, RequestBuilder(k.method, url).json(R"({"a":1})").build().value());
    ASSERT_TRUE(answer) << answer.error().display();
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, k.method);
    EXPECT_EQ(seen[1].path, "/echo");
    EXPECT_EQ(seen[1].method, k.then);
    EXPECT_EQ(seen[1].body, k.keeps_body ? R"({"a":1})" : "");
    EXPECT_EQ(seen[1].header("content-type"), k.keeps_body ? std::optional<std::string>("application/json") : std::nullopt);
  }
}

TEST(HttpClient, HostOverridesConnectElsewhereAndKeepTheName) {
  auto& server = FakeServer::shared();
  ClientConfig config;
  config.resolve_overrides.push_back({"API.Gateway.Test", {"127.0.0.1", server.port(), false}});
  Client c = client(config);
  // No port in the URL: the override's port is used; the Host header keeps the name.
  auto answer = get(c, "http://api.gateway.test/echo");
  ASSERT_TRUE(answer) << answer.error().display();
  EXPECT_NE(answer->body.find(R"(["Host", "api.gateway.test"])"), std::string::npos);
  // A port in the URL wins over the override's.
  auto explicit_port = get(c, "http://api.gateway.test:1/echo");
  ASSERT_FALSE(explicit_port);
  // Other names are resolved normally (and .invalid never resolves).
  EXPECT_FALSE(get(c, "http://other.invalid/echo"));
}

TEST(HttpClient, ConnectionsAreReusedAcrossRuntimes) {
  FakeServer server;
  Client c = client();
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(get(c, server.url("/echo")));
  // One connection for the requests, plus the one that asks for the count.
  EXPECT_EQ(server.connections(), 2);
}

TEST(HttpClient, ProxiesFromTheSettings) {
  auto& server = FakeServer::shared();
  FakeServer proxy("fake_proxy.py");
  ClientConfig config;
  config.http_proxy = Proxy{proxy.url("/"), std::nullopt};
  auto answer = get(client(config), server.url("/echo"));
  ASSERT_TRUE(answer) << answer.error().display();
  EXPECT_NE(answer->body.find("fake-proxy"), std::string::npos);
  EXPECT_NE(proxy.log().find("GET " + server.url("/echo")), std::string::npos);

  // A host on the exception list goes direct.
  config.http_proxy->no_proxy = "127.0.0.1";
  auto direct = get(client(config), server.url("/echo"));
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->body.find("fake-proxy"), std::string::npos);

  // https goes through a CONNECT tunnel of the https proxy.
  ClientConfig tls;
  tls.https_proxy = Proxy{proxy.url("/"), std::nullopt};
  auto tunnelled = get(client(tls), "https://127.0.0.1:" + std::to_string(server.port()) + "/echo");
  EXPECT_FALSE(tunnelled);  // the server speaks plain HTTP; the tunnel was asked for nonetheless
  EXPECT_NE(proxy.log().find("CONNECT 127.0.0.1:" + std::to_string(server.port())), std::string::npos);
}

TEST(HttpClient, ProxyEnvironmentIsNotReadByLibcurl) {
  auto& server = FakeServer::shared();
  setenv("http_proxy", "http://127.0.0.1:1", 1);
  auto answer = get(client(), server.url("/echo"));
  unsetenv("http_proxy");
  ASSERT_TRUE(answer) << answer.error().display();
}

TEST(HttpClient, TlsIsVerified) {
  std::string dir = FakeServer::directory();
  FakeServer tls("fake_platform.py", {"--tls", dir + "/self_signed_cert.pem", dir + "/self_signed_key.pem"});
  auto answer = get(client(), tls.url("/echo"));
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().display(), "error sending request for url (" + tls.url("/echo") + ")");
}

TEST(HttpClient, AnswerBodiesAreBoundedAtTheirLimit) {
  auto& server = FakeServer::shared();
  ClientConfig config;
  config.max_body_bytes = 4096;
  Client c = client(config);
  auto largest = get(c, server.url("/sized?bytes=4096"));
  ASSERT_TRUE(largest) << largest.error().display();
  EXPECT_EQ(largest->body.size(), 4096u);
  const std::string refused_url = server.url("/sized?bytes=4097");
  auto refused = get(c, refused_url);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().display(), "request or response body error for url (" + refused_url + ")");
  // An answer without a length is cut off the same way, and the client stays usable.
  auto endless = get(c, server.url("/endless"));
  ASSERT_FALSE(endless);
  EXPECT_EQ(endless.error().kind(), ErrorKind::body);
  EXPECT_TRUE(get(c, server.url("/sized?bytes=10")));
}

TEST(HttpClient, InterruptEndsTheWait) {
  auto& server = FakeServer::shared();
  Runtime rt;
  int checks = 0;
  rt.set_interrupt_check([&] { return ++checks == 3; });
  auto answer = rt.send(client(), RequestBuilder("GET", server.url("/hang?seconds=20")).build().value());
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().is_interrupted());
  EXPECT_EQ(checks, 3);

  int sleeps = 0;
  rt.set_interrupt_check([&] { return ++sleeps == 2; });
  auto slept = rt.sleep(std::chrono::seconds(60));
  ASSERT_FALSE(slept);
  EXPECT_TRUE(slept.error().is_interrupted());
}

TEST(HttpClient, InterruptBeforeTheRequestSendsNothing) {
  // Ctrl-C pressed while the caller still prepared the request (packing an upload, say) is pending
  // when the transfer starts: not one byte goes out, so that nothing the user gave up on reaches
  // the server.
  FakeServer server;
  Runtime rt;
  rt.set_interrupt_check([] { return true; });
  auto answer = rt.send(client(), RequestBuilder("POST", server.url("/echo")).json(R"({"deploy":true})").build().value());
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().is_interrupted());
  // Only the connection that asks for the count.
  EXPECT_EQ(server.connections(), 1);
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace kvt::http
