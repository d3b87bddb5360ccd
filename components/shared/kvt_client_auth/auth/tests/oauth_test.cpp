// The OAuth answers and the client-id discovery against the fake server.
#include <gtest/gtest.h>

#include "auth_fixture.hpp"
#include "kvt_client_auth/auth/client_id.hpp"
#include "kvt_client_auth/auth/oauth.hpp"
#include "url/url.hpp"

namespace kvt::kvt_client_auth {
namespace {

using testing::AuthServer;
using testing::FakeServer;

// Lets quotes, ampersands and equals signs in a body or type pass through the query of /answer as
// data.
std::string encoded(std::string_view text) {
  std::string out;
  url::append_form_urlencoded(out, text);
  return out;
}

// A URL of the fake server that answers with this status, content type and body.
std::string answering(int status, std::string_view type, std::string_view body) {
  return FakeServer::shared().url("/answer?status=" + std::to_string(status) + "&type=" + encoded(type) +
                                  "&body=" + encoded(body));
}

// The form is a filler, since the URL alone decides the answer.
OAuthResult<TokenResponse> exchange(const std::string& url) {
  http::Runtime rt;
  auto client = http::Client::build({}).value();
  return request_token(rt, client, url, {{"grant_type", "x"}});
}

TEST(OAuthAnswers, ErrorTexts) {
  struct Case {
    int status;
    std::string_view type, body, text;
  };
  // The two text/html rows differ by status: the content type is complained about only on a
  // success, while a 500 with the same type is reported as a body that cannot be parsed. Empty
  // bodies have their own text for each of the two outcomes.
  const Case cases[] = {
      {400, "application/json", R"({"error":"access_denied","error_description":"no","error_uri":"http://u"})",
       "Server returned error response: access_denied: no (see http://u)"},
      {401, "application/json", R"({"error":"invalid_client"})", "Server returned error response: invalid_client"},
      {400, "application/json", "", "Other error: server returned empty error response"},
      {500, "text/html", "<html>", "Failed to parse server response"},
      {200, "application/json", "", "Other error: server returned empty response body"},
      {200, "text/html", "{}", "Other error: unexpected response Content-Type: text/html, should be `application/json`"},
      {200, "application/json", R"({"token_type":"bearer"})", "Failed to parse server response"},
  };
  // Two rows have an empty body, so the body printed on a failure does not tell them apart; their
  // statuses do.
  for (const auto& c : cases) {
    auto r = exchange(answering(c.status, c.type, c.body));
    ASSERT_FALSE(r) << c.body;
    EXPECT_EQ(r.error().display(), c.text) << c.body;
  }
  // No answer at all.
  auto lost = exchange(FakeServer::shared().url("/drop"));
  ASSERT_FALSE(lost);
  EXPECT_EQ(lost.error().display(), "Request failed");
  // The text is the same for any lost request; this flag is what tells a missing answer from one
  // the server gave.
  EXPECT_TRUE(lost.error().is_transport());

  // The charset parameter must not get the type refused, nor the unknown member x the body.
  auto ok = exchange(answering(200, "application/json; charset=utf-8",
                               R"({"access_token":"a","token_type":"bearer","expires_in":5,"scope":"s","x":1})"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->expires_in, 5u);
}

TEST(OAuthAnswers, ServerWordsQuotedUpToTheBound) {
  // An error description of any size gives an error text of bounded size.
  std::string description(200'000, 'd');
  // The bound covers the server's joined words, not the fixed text before them. Here they are 15 +
  // 200,000 + 15 = 200,030 bytes, so 65,536 are shown, 134,494 are counted as more, and the URI at
  // the end is cut off.
  OAuthError error(oauth_error::ServerResponse{{"invalid_grant", description, "http://u"}});
  std::string said = "invalid_grant: " + description + " (see http://u)";
  EXPECT_EQ(error.display(), "Server returned error response: " + said.substr(0, 64 * 1024) + "... (" +
                                 std::to_string(said.size() - 64 * 1024) + " more bytes)");
}

TEST(ClientId, Discovery) {
  AuthServer auth;
  http::Runtime rt;
  EXPECT_EQ(fetch_client_id(rt, auth.auth_url()).value(), "kvt-cli");
  EXPECT_EQ(auth.server().requests().at(0).path, "/auth/s/oauth2/device/clientid");

  // In a raw literal the \n stays two characters, and the server's JSON reading makes it a
  // newline.
  auth.set(R"({"client_id": "abc\n"})");
  EXPECT_EQ(fetch_client_id(rt, auth.auth_url()).value(), "abc\n");  // as received, not trimmed

  auth.set(R"({"client_id_status": 404})");
  // The expected message names this URL twice, once from the client-id code and once inside the
  // HTTP status text.
  std::string url = auth.auth_url() + "/oauth2/device/clientid";
  EXPECT_EQ(fetch_client_id(rt, auth.auth_url()).error().text,
            "auth server returned error for " + url + ": HTTP status client error (404 Not Found) for url (" + url + ")");

  // A redirect is not followed: its (empty) body is the client id.
  auto redirected = fetch_client_id(rt, FakeServer::shared().url("/redirect?to=http://127.0.0.1:1/&x="));
  // The discovery path is appended to the given URL, and the closing &x= takes it up as a value of
  // its own, which leaves the target intact. Following the redirect would lead to port 1 and a
  // connection error instead of a value.
  EXPECT_EQ(redirected.value(), "");

  auto unreachable = fetch_client_id(rt, "http://127.0.0.1:1/auth");
  ASSERT_FALSE(unreachable);
  // Only the start is compared, because the rest may carry the system's own wording.
  EXPECT_TRUE(unreachable.error().text.starts_with(
      "could not reach http://127.0.0.1:1/auth/oauth2/device/clientid: error sending request"))
      << unreachable.error().text;
}

// The result is UTF-8 whatever came in: the single Latin-1 byte e9 becomes c3 a9.
TEST(ClientId, BodyCharsets) {
  EXPECT_EQ(body_text("caf\xe9", "text/plain; charset=ISO-8859-1"), "caf\xc3\xa9");
  // The mark itself is dropped from the text. The escape \xBF ends before "id" only because i is
  // no hex digit; an id starting with a to f would need a split literal.
  EXPECT_EQ(body_text("\xEF\xBB\xBFid", "text/plain; charset=latin1"), "id");  // the mark decides
  // Without a charset the bytes are read as UTF-8, where ff can never occur, so U+FFFD stands in
  // for it.
  EXPECT_EQ(body_text("a\xff", ""), "a\xEF\xBF\xBD");
  EXPECT_EQ(body_text("a\xE2\x82", ""), "a\xEF\xBF\xBD");  // a cut sequence: one replacement
  EXPECT_EQ(body_text("caf\xc3\xa9", "text/plain"), "caf\xc3\xa9");
}

}  // namespace
}  // namespace kvt::kvt_client_auth
