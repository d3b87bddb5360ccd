/*
 * Pins the texts of ApiClientError and the reading of GraphQL answers, both with the data left as
 * JSON and with a typed answer. Texts are compared whole, except in the typed cases, where only
 * the start must match. Pong is a minimal answer type; its record description has to be
 * specialised outside the unnamed namespace, which is why the namespaces close and reopen around
 * it.
 */
#include "kw_api_types/shared/api_client_error.hpp"

#include <gtest/gtest.h>

namespace kvt::kw_api_types {
namespace {

TEST(ApiClientError, DisplayTexts) {
  const std::string u = "http://api.example.test/graphql";
  // Each alternative appears at least once; GraphqlErrors appears twice, because an empty list
  // must still print its brackets.
  const std::pair<ApiClientError, std::string> cases[] = {
      {api_error::Request{http::Error(http::ErrorKind::request, u)}, "Request Error: error sending request for url (" + u + ")"},
      {api_error::GraphqlErrors{{}}, "GraphQL operation returned errors: []"},
      {api_error::GraphqlErrors{{GraphqlError{"boom", {}, {}, {}}}},
       "GraphQL operation returned errors: [Error { message: \"boom\", locations: None, path: None, extensions: None }]"},
      {api_error::MissingResponseData{}, "GraphQL operation didn't return a response."},
      {api_error::TokenProvider{{"exhausted chain of TokenProviders", {}, false}},
       "Token retrieval failed: exhausted chain of TokenProviders"},
      {api_error::Unauthorized{http::Error::status(401, "Unauthorized", u)},
       "Unauthorized: HTTP status client error (401 Unauthorized) for url (" + u + ")"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text);
}

TEST(ApiClientError, CausesAndDebugForm) {
  // The reason phrase is passed empty, yet the expected text says "401 Unauthorized": the HTTP
  // error supplies the phrase from the status code.
  ApiClientError unauthorized = api_error::Unauthorized{http::Error::status(401, "", "http://h/")};
  EXPECT_EQ(unauthorized.cause(), "HTTP status client error (401 Unauthorized) for url (http://h/)");
  EXPECT_EQ(ApiClientError(api_error::MissingResponseData{}).cause(), std::nullopt);
  EXPECT_EQ(ApiClientError(api_error::MissingResponseData{}).debug(), "MissingResponseData");
}

TEST(Graphql, ErrorsInDebugNotation) {
  auto response = read_graphql_response(R"({"data":null,"errors":[
    {"message":"bad \"thing\"\n\u0001","locations":[{"line":1,"column":2}],"path":["infraProfile",0],
     "extensions":{"code":"E1","n":1,"f":1.5,"neg":-3,"ok":true,"none":null,"list":[1,"x"],"obj":{"a":{}}},"other":1},
    {"message":"second"}],"extensions":{}})");
  ASSERT_TRUE(response) << response.error().display();
  // The body does have a data member, but it is null, so it must come back absent.
  EXPECT_FALSE(response->data);
  ASSERT_TRUE(response->errors);
  std::string out;
  append_debug(out, *response->errors);
  // The extension keys are expected in the order they have in the body, not sorted. The second
  // error has only a message, so its other three members print None.
  EXPECT_EQ(out,
            "[Error { message: \"bad \\\"thing\\\"\\n\\u{1}\", locations: Some([Location { line: 1, column: 2 }]), "
            "path: Some([Key(\"infraProfile\"), Index(0)]), extensions: Some({\"code\": String(\"E1\"), \"n\": Number(1), "
            "\"f\": Number(1.5), \"neg\": Number(-3), \"ok\": Bool(true), \"none\": Null, \"list\": Array [Number(1), "
            "String(\"x\")], \"obj\": Object {\"a\": Object {}}}) }, "
            "Error { message: \"second\", locations: None, path: None, extensions: None }]");
}

TEST(Graphql, EnvelopeReading) {
  auto ok = read_graphql_response(R"({"data":{"ping":"pong"}})");
  ASSERT_TRUE(ok);
  ASSERT_TRUE(ok->data);
  EXPECT_FALSE(ok->errors);
  EXPECT_FALSE(read_graphql_response(R"({"errors":[{"locations":[]}]})"));  // a message is required
  // A body that is not JSON must come back as a failed result, as an HTML page sent in place of an
  // answer would.
  EXPECT_FALSE(read_graphql_response("<html>"));
  EXPECT_EQ(graphql_request_body("query Q { ping }", "Q", ""),
            R"({"query":"query Q { ping }","operationName":"Q","variables":null})");
}

struct Pong {
  std::string ping;
};

}  // namespace
}  // namespace kvt::kw_api_types

// Must come before the first read_typed_response<Pong>, which needs this description to read the
// data member.
template <>
struct kvt::records::RecordOf<kvt::kw_api_types::Pong> {
  static constexpr std::string_view name = "Pong";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // Marked neither required() nor optional(), yet the case with an empty data object below expects
  // "missing field `ping`": a plain string field has to be present.
  static constexpr auto fields = std::tuple{field<&kvt::kw_api_types::Pong::ping>("ping")};
};

namespace kvt::kw_api_types {
namespace {

TEST(Graphql, TypedAnswersAreReadInOnePass) {
  struct Case {
    std::string_view body;
    std::string_view result;  // "data:<ping>", "errors:<count>", "none", or the reader's message
  };
  const Case cases[] = {
      {R"({"data":{"ping":"pong"}})", "data:pong"},
      {R"({"data":null,"errors":[{"message":"m"}]})", "errors:1"},
      {R"({"data":{"ping":"a","ping":"b"}})", "duplicate field `ping`"},
      // A data member that does not read fails the answer even beside errors.
      {R"({"errors":[{"message":"m"}],"data":{}})", "missing field `ping`"},
      {R"({"data":{"ping":"pong"},"extensions":5})", "invalid type: integer `5`, expected a map"},
      {R"({})", "none"},
  };
  for (const auto& c : cases) {
    auto r = read_typed_response<Pong>(c.body);
    // Failure is tested first because a failed result has no envelope to look into. Errors are
    // tested before data, so an answer holding both would count as errors. The body {} reads
    // successfully with neither and ends as "none".
    std::string got = !r               ? std::string(r.error().message())
                      : r->errors      ? "errors:" + std::to_string(r->errors->size())
                      : r->data        ? "data:" + r->data->ping
                                       : "none";
    // Only the start is compared, so a reader's message may continue after the expected words. The
    // body and the actual text are printed on a mismatch, since the loop gives no other sign of
    // which case failed.
    EXPECT_TRUE(got.starts_with(c.result)) << c.body << " -> " << got;
  }
}

}  // namespace
}  // namespace kvt::kw_api_types
