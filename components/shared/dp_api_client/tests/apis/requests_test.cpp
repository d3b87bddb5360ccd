// The four requests against the fake platform server on 127.0.0.1. Its data-plane route answers
// what the base path asks for: /dp/<status, content type, body and reason, form-encoded>/api.
#include <gtest/gtest.h>

#include "dp_api_client/apis/discovery_v1_api.hpp"
#include "dp_api_client/apis/events_v1_api.hpp"
#include "fake_server.hpp"
#include "json/json.hpp"
#include "url/url.hpp"

namespace kvt::dp_api_client {
namespace {

using http::testing::FakeServer;
using models::EventKind;

// One scripted reply. The defaults make a 200 JSON answer holding an empty object, so a test row
// names just what differs.
struct Answer {
  int status = 200;
  std::string type = "application/json";  // "-": no Content-Type header
  std::string body = "{}";
  std::string reason;  // the server's own reason phrase, when not empty
};

// A configuration whose base path makes the fake data plane give `answer` to every request.
Configuration config_for(const Answer& answer, std::string_view api = "/api") {
  // The text fields are form-encoded because they travel inside a URL path: a "&" or "/" in a body
  // would otherwise end its field or its path segment.
  std::string scripted = "status=" + std::to_string(answer.status) + "&type=";
  url::append_form_urlencoded(scripted, answer.type);
  scripted += "&body=";
  url::append_form_urlencoded(scripted, answer.body);
  if (!answer.reason.empty()) {
    scripted += "&reason=";
    url::append_form_urlencoded(scripted, answer.reason);
  }
  Configuration config = Configuration::make_default().value();
  // The api suffix is appended unencoded, so last_target can find it behind the script.
  config.base_path = FakeServer::shared().url("/dp/" + scripted) + std::string(api);
  return config;
}

// The path and query the server saw last, after the base path's "/api".
std::string last_target() {
  auto seen = FakeServer::shared().requests();
  if (seen.empty()) return "<nothing sent>";
  const std::string& path = seen.back().path;
  // Slashes within the script are encoded as %2F, so the first "/api" is the suffix added by
  // config_for, not a part of "application/json".
  const std::size_t api = path.find("/api");
  // Four is the length of "/api"; a base path ending in "/api/" therefore keeps its last slash in
  // the result.
  return api == std::string::npos ? path : path.substr(api + 4);
}

// Taken before and after a call, the count shows whether a refused request still reached the
// server.
std::size_t sent_count() { return FakeServer::shared().requests().size(); }

// An event with its tag in both places, on the event and again on its content.
constexpr std::string_view kEvent =
    R"({"type":"RunStarted","timestamp":"t","id":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
    R"("content":{"type":"RunStarted","data":{"task_id":"67e55044-10b1-426f-9247-bb680e5fe0c8"}}})";

TEST(DataPlaneRequests, EventFiltersAreSentInOrder) {
  // The server is shared by the tests, so those that look at recorded requests clear the record
  // first.
  FakeServer::shared().reset();
  const Configuration config = config_for({.body = "[" + std::string(kEvent) + "]"});
  http::Runtime rt;
  using Filter = events_v1_api::EventsFilter;
  // Each row pairs a filter with the exact target it must produce. Every kind repeats the "types"
  // key, and an empty list sends nothing, like an unset one, whereas an empty string is still sent
  // as "end=". The plus of "+01:00" must go out as %2B, since a bare plus means a space in form
  // encoding.
  const struct {
    Filter filter;
    std::string_view target;
  } rows[] = {
      {{}, "/v1/events"},
      {{.types = std::vector{EventKind::Access, EventKind::RunStats}, .limit = 10, .include_streaming_batches = false},
       "/v1/events?types=Access&types=RunStats&limit=10&include_streaming_batches=false"},
      {{.types = std::vector<EventKind>{}, .limit = -5}, "/v1/events?limit=-5"},
      {{.types = std::vector{EventKind::AllExpectationChecked}, .start = "2026-01-01T00:00:00+01:00", .end = ""},
       "/v1/events?types=AllExpectationChecked&start=2026-01-01T00%3A00%3A00%2B01%3A00&end="},
  };
  for (const auto& row : rows) {
    auto events = events_v1_api::get_events(rt, config, row.filter);
    // An assertion rather than an expectation, because the next line dereferences the result.
    ASSERT_TRUE(events) << events.error().display();
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ(last_target(), row.target);
  }
}

// Switches left at their defaults are sent too, as explicit "false" values, so setting one still
// yields four pairs.
TEST(DataPlaneRequests, StatusSendsAllFourSwitches) {
  FakeServer::shared().reset();
  http::Runtime rt;
  auto status = discovery_v1_api::get_status(rt, config_for({.body = R"({"state":"RUNNING"})"}),
                                             {.include_details = true});
  ASSERT_TRUE(status) << status.error().display();
  EXPECT_EQ(status->state, models::DataProductState::Running);
  EXPECT_EQ(last_target(), "/v1/status?include_reason=false&include_details=true&include_run_stats=false&include_rpc_drivers=false");
  const auto seen = FakeServer::shared().requests().back();
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.header("user-agent"), "OpenAPI-Generator/1.0.0/kvt-core");
  // The default configuration holds no API key, and then the token header is absent rather than
  // empty.
  EXPECT_EQ(seen.header("x-korvanta-token"), std::nullopt);
}

TEST(DataPlaneRequests, OutputNamesAreEncodedIntoOneSegment) {
  FakeServer::shared().reset();
  const Configuration config = config_for({.body = R"({"status":"unsupported"})"});
  http::Runtime rt;
  // Output names follow form encoding, unlike path_segment: a space becomes "+" and "*" stays as
  // it is, where path_segment would write %20 and %2A. Three dots are an ordinary name and go
  // through.
  for (const auto& [name, target] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"a b/c", "/v1/outputs/a+b%2Fc/connect"},
           {"\xc3\xa9", "/v1/outputs/%C3%A9/connect"},
           {"*-._", "/v1/outputs/*-._/connect"},
           {"x?y#z", "/v1/outputs/x%3Fy%23z/connect"},
           {"...", "/v1/outputs/.../connect"},
       }) {
    auto answer = discovery_v1_api::output_connect(rt, config, name, {});
    ASSERT_TRUE(answer) << answer.error().display();
    EXPECT_EQ(last_target(), target) << name;
  }
  // A dot segment would climb out of the outputs path with the caller's token: nothing is sent.
  const std::size_t before = sent_count();
  for (std::string_view name : {"..", "."}) {
    auto refused = discovery_v1_api::output_connect(rt, config, name, {});
    ASSERT_FALSE(refused);
    // The refusal is reported as an error of the HTTP client, the kind used when a request cannot
    // be built, not as a middleware error from sending.
    EXPECT_EQ(refused.error().kind(), DpApiError::Kind::Http);
    EXPECT_TRUE(refused.error().display().starts_with("error in HTTP client: builder error")) << refused.error().display();
  }
  EXPECT_EQ(sent_count(), before);
}

TEST(DataPlaneRequests, ConnectBodies) {
  FakeServer::shared().reset();
  const Configuration config = config_for({.body = R"({"status":"approval_pending","message":"m","form_data":null})"});
  http::Runtime rt;
  using models::OutputConnectRequest;
  using models::RequestFor;
  // The rows separate an unset ttl from one set to nothing: the outer optional empty leaves the
  // key out, while the outer one filled with an empty inner one writes "ttl":null.
  const struct {
    OutputConnectRequest request;
    std::string_view body;
  } rows[] = {
      {{}, "{}"},
      {{std::optional<std::string>(), RequestFor(models::RequestForServicePrincipal{})},
       R"({"ttl":null,"request_for":{"type":"service_principal"}})"},
      {{std::nullopt, RequestFor(models::RequestForSelf{})}, R"({"request_for":{"type":"self"}})"},
  };
  for (const auto& row : rows) {
    auto answer = discovery_v1_api::output_connect(rt, config, "orders", row.request);
    ASSERT_TRUE(answer) << answer.error().display();
    // Index 1 is the alternative that an "approval_pending" status selects; the answer is the same
    // for every row, as only the request body varies.
    EXPECT_EQ(answer->index(), 1u);
    const auto seen = FakeServer::shared().requests().back();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, row.body);
    EXPECT_EQ(seen.header("content-type"), "application/json");
  }
}

TEST(DataPlaneRequests, ApiKeyHeaderAndBasePathAsGiven) {
  FakeServer::shared().reset();
  // The base path ends in a slash here, and it is joined as given: "/api/" followed by
  // "/v1/outputs" leaves the double slash expected below.
  Configuration config = config_for({.body = R"({"model_names":[],"models":[],"ports":[]})"}, "/api/");
  http::Runtime rt;
  config.api_key = ApiKey{std::nullopt, "k3y"};
  ASSERT_TRUE(discovery_v1_api::get_outputs(rt, config));
  EXPECT_EQ(last_target(), "//v1/outputs");
  EXPECT_EQ(FakeServer::shared().requests().back().header("x-korvanta-token"), "k3y");
  config.api_key = ApiKey{"Bearer", "k3y"};
  // Without a user agent in the configuration the header is missing altogether; no substitute is
  // sent.
  config.user_agent.reset();
  ASSERT_TRUE(discovery_v1_api::get_outputs(rt, config));
  EXPECT_EQ(FakeServer::shared().requests().back().header("x-korvanta-token"), "Bearer k3y");
  EXPECT_EQ(FakeServer::shared().requests().back().header("user-agent"), std::nullopt);
  // A key that cannot be a header value fails to build; it is never shown.
  config.api_key = ApiKey{std::nullopt, "secret\nvalue"};
  const std::size_t before = sent_count();
  auto refused = discovery_v1_api::get_outputs(rt, config);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), DpApiError::Kind::Http);
  // The message is searched for the first part of the key, so quoting even that line of it would
  // fail the test.
  EXPECT_EQ(refused.error().display().find("secret"), std::string::npos);
  EXPECT_EQ(sent_count(), before);
}

TEST(DataPlaneRequests, ContentTypesOfSuccessAnswers) {
  http::Runtime rt;
  const std::string output = R"({"model_names":[],"models":[],"ports":[]})";
  // The content type is judged before the body. An empty 204 marked as JSON gets as far as the
  // reader and fails at the end of input, while the same answer without a type is refused for its
  // type. A 302 with a JSON body is read like a success. In the last row, column 30 is the closing
  // brace, the 30th character of the body.
  const struct {
    Answer answer;
    std::string_view error;  // empty: read
  } rows[] = {
      {{.type = "-", .body = output},
       "error in JSON reader: Received `application/octet-stream` content type response that cannot be converted "
       "to `models::Output`"},
      {{.type = "application/problem+json", .body = output}, ""},
      {{.type = "application/json; charset=utf-8", .body = output}, ""},
      {{.type = "Application/JSON", .body = output},
       "error in JSON reader: Received `Application/JSON` content type response that cannot be converted to "
       "`models::Output`"},
      {{.type = "text/plain; charset=utf-8", .body = output},
       "error in JSON reader: Received `text/plain` content type response that cannot be converted to "
       "`models::Output`"},
      {{.status = 302, .body = output}, ""},
      {{.status = 204, .body = ""}, "error in JSON reader: EOF while parsing a value at line 1 column 0"},
      {{.status = 204, .type = "-", .body = ""},
       "error in JSON reader: Received `application/octet-stream` content type response that cannot be converted "
       "to `models::Output`"},
      {{.body = R"({"model_names":[],"models":[]})"}, "error in JSON reader: missing field `ports` at line 1 column 30"},
  };
  for (const auto& row : rows) {
    auto got = discovery_v1_api::get_outputs(rt, config_for(row.answer));
    // An empty error marks a row that must be read successfully.
    if (row.error.empty()) {
      // The streamed text is evaluated only when the expectation fails, so error() is not called
      // on a good result.
      EXPECT_TRUE(got) << row.answer.type << ": " << got.error().display();
    } else {
      ASSERT_FALSE(got) << row.answer.type;
      EXPECT_EQ(got.error().display(), row.error);
    }
  }
  // A list answer is refused in the same way as a single model. The escaped angle brackets are
  // part of the model name in the expected message, so they must match literally.
  auto events = events_v1_api::get_events(rt, config_for({.type = "text/plain", .body = "[]"}));
  ASSERT_FALSE(events);
  EXPECT_EQ(events.error().display(),
            "error in JSON reader: Received `text/plain` content type response that cannot be converted to "
            "`Vec&lt;models::Event&gt;`");
}

// The displayed line holds only the status, with its standard phrase, while the body travels in
// the response beside it. JSON that lacks the fields of an ErrorResponse is still kept, as a plain
// JSON value.
TEST(DataPlaneRequests, ErrorStatusesCarryTheBodyAndItsEntity) {
  http::Runtime rt;
  const struct {
    Answer answer;
    std::string_view display;
    std::string_view entity;  // "none", "ErrorResponse <message> <status>", or the JSON value
  } rows[] = {
      {{.status = 404, .body = R"({"message":"no such product","status":404})"},
       "error in response: status code 404 Not Found", "ErrorResponse no such product 404"},
      {{.status = 404, .body = "[1,2,3]"}, "error in response: status code 404 Not Found", "[1,2,3]"},
      {{.status = 500, .type = "text/html", .body = "<html><b>oops</b></html>"},
       "error in response: status code 500 Internal Server Error", "none"},
      {{.status = 503, .type = "-", .body = ""}, "error in response: status code 503 Service Unavailable", "none"},
      {{.status = 429, .body = "{}"}, "error in response: status code 429 Too Many Requests", "{}"},
      {{.status = 599, .body = "{}"}, "error in response: status code 599 <unknown status code>", "{}"},
      {{.status = 418, .body = "{}", .reason = "Short And Stout"}, "error in response: status code 418 I'm a teapot",
       "{}"},
      {{.status = 400, .body = "{}", .reason = "Nope"}, "error in response: status code 400 Bad Request", "{}"},
  };
  for (const auto& row : rows) {
    auto got = discovery_v1_api::get_status(rt, config_for(row.answer), {});
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().display(), row.display);
    const ResponseContent* response = got.error().response();
    // Stops the test before the pointer is dereferenced, should the error have another cause.
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->status, row.answer.status);
    EXPECT_EQ(response->content, row.answer.body);
    // The entity is flattened into one string so that a single column can express all three
    // outcomes: absent, a typed error, or any other JSON value.
    std::string entity = "none";
    if (response->entity) {
      // The typed form is tried first; the else branch relies on the JSON value being the
      // remaining alternative, as std::get would throw otherwise.
      if (const auto* e = std::get_if<models::ErrorResponse>(&*response->entity)) {
        entity = "ErrorResponse " + e->message + " " + std::to_string(e->status);
      } else {
        entity = json::to_text(std::get<json::Value>(*response->entity));
      }
    }
    EXPECT_EQ(entity, row.entity) << row.display;
  }
}

// The content of an error is UTF-8 whatever the server sent.
TEST(DataPlaneRequests, BodiesAreDecodedByTheirCharset) {
  http::Runtime rt;
  auto latin = discovery_v1_api::get_status(
      rt, config_for({.status = 500, .type = "text/plain; charset=ISO-8859-1", .body = "caf\xe9"}), {});
  ASSERT_FALSE(latin);
  // Byte E9 is "é" in ISO-8859-1 and becomes the two bytes C3 A9.
  EXPECT_EQ(latin.error().response()->content, "caf\xc3\xa9");
  auto broken = discovery_v1_api::get_status(rt, config_for({.status = 500, .type = "text/plain", .body = "a\xff"}), {});
  ASSERT_FALSE(broken);
  // FF can never occur in UTF-8, so with no charset named it is replaced by U+FFFD, the bytes EF
  // BF BD, and the "a" before it survives.
  EXPECT_EQ(broken.error().response()->content, "a\xef\xbf\xbd");
}

TEST(DataPlaneRequests, SendingFailuresAreMiddlewareErrors) {
  http::Runtime rt;
  Configuration config = Configuration::make_default().value();
  // The base path bypasses the scripted route, so no answer is described here and the call must
  // end in a sending failure.
  config.base_path = FakeServer::shared().url("/drop");
  auto got = discovery_v1_api::get_outputs(rt, config);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().kind(), DpApiError::Kind::Middleware);
  // Just the prefix is compared; the remainder is the send error's own text.
  EXPECT_TRUE(got.error().display().starts_with("error in middleware: ")) << got.error().display();
}

// These two causes are built directly, without a server, to check the prefix each one gets.
TEST(DpApiErrorText, IoAndJsonVariants) {
  EXPECT_EQ(DpApiError(IoError{"broken pipe"}).display(), "error in IO: broken pipe");
  EXPECT_EQ(DpApiError(json::Error::data("missing field `state`")).display(),
            "error in JSON reader: missing field `state`");
}

}  // namespace
}  // namespace kvt::dp_api_client
