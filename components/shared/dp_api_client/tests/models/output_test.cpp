/*
 * Runs JSON texts through the readers for output answers, connect answers and error bodies, and
 * writes connect requests out as JSON. The larger tables go through expect_table, which writes the
 * value back and compares it with a normalised expectation, or compares the full error text with
 * its position. The promises of a port have a local helper instead, because that position shifts
 * with the text wrapped around them. An unreadable error body yields nothing rather than an error
 * text. The tests keep nothing between them, so their order does not matter.
 */
#include "dp_api_client/models/output.hpp"

#include <gtest/gtest.h>

#include "dp_api_client/models/read.hpp"
#include "fixtures.hpp"
#include "result/try.hpp"

namespace kvt::dp_api_client::models {
namespace {

using testing::Case;

auto outputs = [](std::string_view t) { return read_output(t); };
auto connect = [](std::string_view t) { return read_output_connect_response(t); };

// A port with every required key; `extra` adds members before the closing brace.
std::string port(std::string_view extra = "") {
  // A non-empty `extra` must bring its own leading comma, as in `,"promises":null`, since it is
  // pasted straight after the `models` array. The model entry has no `metadata`, so the text reads
  // back and writes out unchanged.
  return std::string(R"({"name":"p","infra_profile_name":"ip","infra_service_name":"s","model_names":["m"],"models":[{"name":"m"}])") +
         std::string(extra) + "}";
}

// The three lists are required: an empty list is accepted, a missing key and a null are refused
// with different texts. A missing key is noticed at the closing brace of the object that lacks it,
// so the 24-character text without `model_names` fails at column 24, while the nameless model
// fails at its own brace, column 42. A duplicate is noticed as soon as the second key has been
// read, before its value. The unknown `version` key is skipped, and a null `metadata` counts as
// absent.
TEST(OutputAnswer, TopLevel) {
  testing::expect_table<Output>(
      outputs, {
                   {R"({"model_names":[],"models":[],"ports":[]})", R"({"model_names":[],"models":[],"ports":[]})"},
                   {R"({"version":{"x":[1]},"model_names":["a","b"],"models":[{"name":"a","metadata":{"k":[1,"v"]}},{"name":"b","metadata":null}],"ports":[]})",
                    R"({"model_names":["a","b"],"models":[{"name":"a","metadata":{"k":[1,"v"]}},{"name":"b"}],"ports":[]})"},
                   {R"({"models":[],"ports":[]})", "error: missing field `model_names` at line 1 column 24"},
                   {R"({"model_names":[],"ports":[]})", "error: missing field `models` at line 1 column 29"},
                   {R"({"model_names":[],"models":[]})", "error: missing field `ports` at line 1 column 30"},
                   {R"({"model_names":[],"models":[{"metadata":1}],"ports":[]})",
                    "error: missing field `name` at line 1 column 42"},
                   {R"({"model_names":[],"models":null,"ports":[]})",
                    "error: invalid type: null, expected a sequence at line 1 column 31"},
                   {R"({"model_names":[1],"models":[],"ports":[]})",
                    "error: invalid type: integer `1`, expected a string at line 1 column 17"},
                   {R"({"model_names":[],"model_names":[],"models":[],"ports":[]})",
                    "error: duplicate field `model_names` at line 1 column 31"},
                   {R"([[],[]])", "error: invalid length 2, expected struct Output with 3 elements at line 1 column 7"},
                   {"\"x\"", "error: invalid type: string \"x\", expected struct Output at line 1 column 3"},
                   {"plain text", "error: expected value at line 1 column 1"},
               });
}

TEST(OutputAnswer, Ports) {
  // Case holds views, so the strings built here must outlive the expect_table call; named locals
  // do that.
  const std::string ok = port();
  const std::string with_null = port(R"(,"promises":null)");
  const std::string missing_service =
      R"({"model_names":[],"models":[],"ports":[{"name":"p","infra_profile_name":"ip","model_names":[],"models":[]}]})";
  // Both `name` and `models` are absent from this port, yet the error names just `name`: the first
  // missing field ends the read. Changing the order in which fields are checked would change this
  // text.
  const std::string missing_two =
      R"({"model_names":[],"models":[],"ports":[{"infra_profile_name":"ip","infra_service_name":"s","model_names":[]}]})";
  const std::string number_name =
      R"({"model_names":[],"models":[],"ports":[{"name":"p","infra_profile_name":"ip","infra_service_name":"s","model_names":[3],"models":[]}]})";
  const std::string null_models =
      R"({"model_names":[],"models":[],"ports":[{"name":"p","infra_profile_name":"ip","infra_service_name":"s","model_names":[],"models":null}]})";
  const std::string wrap_ok = R"({"model_names":[],"models":[],"ports":[)" + ok + "," + with_null + "]}";
  const std::string port_json =
      R"({"name":"p","infra_profile_name":"ip","infra_service_name":"s","model_names":["m"],"models":[{"name":"m"}]})";
  // The port is expected twice in the same form, because the second input differs from the first
  // by `"promises":null` alone, and a null there is left out when written.
  const std::string want_ok = R"({"model_names":[],"models":[],"ports":[)" + port_json + "," + port_json + "]}";
  testing::expect_table<Output>(
      outputs, {
                   {wrap_ok, want_ok},
                   {missing_service, "error: missing field `infra_service_name` at line 1 column 106"},
                   {missing_two, "error: missing field `name` at line 1 column 108"},
                   {number_name, "error: invalid type: integer `3`, expected a string at line 1 column 118"},
                   {null_models, "error: invalid type: null, expected a sequence at line 1 column 132"},
               });
}

TEST(OutputAnswer, PortPromises) {
  auto with = [](std::string_view promises) {
    return R"({"model_names":[],"models":[],"ports":[)" + port(std::string(R"(,"promises":)") + std::string(promises)) +
           "]}";
  };
  // Reads a whole answer but hands back just the promises of its single port, or the error of the
  // read. The promises are returned by value, so they do not depend on `out`, which ends with the
  // call.
  auto read_promises = [&](std::string_view promises) -> json::Result<std::optional<PortPromises>> {
    const std::string text = with(promises);
    KVT_TRY_ASSIGN(out, read_output(text));
    return out.ports.at(0).promises;
  };
  // Error rows drop the 7 characters of "error: " and compare message(), which has no position,
  // where expect_table compares display(). Value rows insist that promises are present, so a port
  // without them cannot be checked here and is read separately at the end. A failing ASSERT leaves
  // this lambda but not the test, so the later rows still run.
  auto expect = [&](std::string_view promises, std::string_view want) {
    auto got = read_promises(promises);
    if (want.starts_with("error: ")) {
      ASSERT_FALSE(got) << promises;
      // The position depends on the surrounding text: compare the reason alone.
      EXPECT_EQ(std::string(got.error().message()), want.substr(7)) << promises;
    } else {
      ASSERT_TRUE(got) << promises << ": " << got.error().display();
      ASSERT_TRUE(got->has_value());
      EXPECT_EQ(json::to_text(**got), testing::normalised(want)) << promises;
    }
  };
  // An empty object is a present value with nothing in it, which differs from having no promises.
  // Inside it a null list vanishes on writing, while an empty list stays as `[]`.
  expect("{}", "{}");
  expect(R"({"custom":null,"model":null})", "{}");
  expect(R"({"custom":[],"model":[]})", R"({"custom":[],"model":[]})");
  expect(R"({"custom":[{"models":[]}]})", R"({"custom":[{"models":[]}]})");
  expect(R"({"custom":[{"name":"n"}]})", "error: missing field `models`");
  expect(R"({"custom":[{"name":"n","models":null}]})", "error: invalid type: null, expected a sequence");
  expect(R"({"custom":[{"models":[],"models":[]}]})", "error: duplicate field `models`");
  expect(R"({"custom":[{"models":["a"],"script":null,"zzz":{"q":1}}]})", R"({"custom":[{"models":["a"]}]})");
  expect(R"({"custom":[{"models":[],"script":{"kind":"soda"}}]})", R"({"custom":[{"models":[],"script":{"kind":"soda"}}]})");
  // A word may also arrive as an object with one key and a null value: `{"python":null}` reads as
  // `python` and is written back as the plain word. Words are matched by exact case, so `Soda` is
  // refused in the next row.
  expect(R"({"custom":[{"models":[],"script":{"kind":{"python":null},"source":"s","sources":["a","b"]}}]})",
         R"({"custom":[{"models":[],"script":{"kind":"python","source":"s","sources":["a","b"]}}]})");
  expect(R"({"custom":[{"models":[],"script":{"kind":"Soda"}}]})",
         "error: unknown variant `Soda`, expected one of `python`, `great_expectations`, `soda`");
  expect(R"({"custom":[{"models":[],"script":{"source":"s"}}]})", "error: missing field `kind`");
  expect(R"({"model":[{"model":"m"}]})", R"({"model":[{"model":"m"}]})");
  expect(R"({"model":[{"model":null}]})", "error: invalid type: null, expected a string");
  expect(R"({"model":[{}]})", "error: missing field `model`");
  expect(R"({"custom":{}})", "error: invalid type: map, expected a sequence");
  // The port without promises at all.
  auto none = read_output(R"({"model_names":[],"models":[],"ports":[)" + port() + "]}");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->ports[0].promises.has_value());
}

// The arms of this answer are tried as a whole, so a bad word, a missing field or a wrong shape
// inside an arm all end in the same general text, without a position. Text that is not valid JSON
// keeps its own error: the second `{` after the 24-character object and a space is reported at
// column 26. `form_data` may be null but not absent, whereas a null `tracking_id` is dropped.
// Fields that an arm does not know, such as `message` beside `unsupported`, are skipped.
TEST(ConnectAnswer, Shapes) {
  constexpr std::string_view no_match = "error: data did not match any variant of untagged enum OutputConnectResponse";
  testing::expect_table<OutputConnectResponse>(
      connect,
      {
          {R"({"status":"connected","infra_profile_name":"p","infra_service_name":"s","leased_credential":{"type":"database","details":{"user":"u"},"ttl":"1h"}})",
           R"({"infra_profile_name":"p","infra_service_name":"s","leased_credential":{"type":"database","details":{"user":"u"},"ttl":"1h"},"status":"connected"})"},
          {R"({"status":{"connected":null},"infra_profile_name":"p","infra_service_name":"s","leased_credential":{"type":{"database":null},"details":null}})",
           R"({"infra_profile_name":"p","infra_service_name":"s","leased_credential":{"type":"database","details":null},"status":"connected"})"},
          {R"({"status":"connected","infra_profile_name":"p","infra_service_name":"s"})", no_match},
          {R"({"status":"CONNECTED","infra_profile_name":"p","infra_service_name":"s","leased_credential":{"type":"database","details":1}})",
           no_match},
          {R"({"status":"connected","infra_profile_name":"p","infra_service_name":"s","leased_credential":{"type":"Database","details":1}})",
           no_match},
          {R"({"status":"approval_pending","message":"wait","form_data":null})",
           R"({"message":"wait","form_data":null,"status":"approval_pending"})"},
          {R"({"status":"approval_pending","message":"wait","form_data":{"f":[1]},"tracking_id":null,"tracking_url":"u"})",
           R"({"message":"wait","tracking_url":"u","form_data":{"f":[1]},"status":"approval_pending"})"},
          {R"({"status":"approval_pending","message":"wait"})", no_match},
          {R"({"status":"unsupported"})", R"({"status":"unsupported"})"},
          {R"({"status":"unsupported","message":"no"})", R"({"status":"unsupported"})"},
          {R"(["unsupported"])", R"({"status":"unsupported"})"},
          {R"({"status":"Connected"})", no_match},
          {R"({"status":{"unsupported":{}}})", no_match},
          {R"("unsupported")", no_match},
          {"not json", "error: expected ident at line 1 column 2"},
          {R"({"status":"unsupported"} {})", "error: trailing characters at line 1 column 26"},
      });
}

TEST(ConnectAnswer, LeasedCredentialTypes) {
  for (std::string_view type : {"database", "presigned_url", "legacy"}) {
    const std::string text = R"({"status":"connected","infra_profile_name":"p","infra_service_name":"s","leased_credential":{"type":")" +
                             std::string(type) + R"(","details":null,"ttl":null}})";
    auto got = read_output_connect_response(text);
    ASSERT_TRUE(got) << type;
    // std::get throws if another arm was chosen, so this line relies on the words in the loop
    // selecting the connected arm. A null `details` is kept as a JSON null, while a null `ttl`
    // becomes an empty optional.
    const auto& connected = std::get<OutputConnectResponseOneOf>(*got);
    EXPECT_EQ(json::to_text(connected.leased_credential.type), "\"" + std::string(type) + "\"");
    EXPECT_TRUE(connected.leased_credential.details.is_null());
    EXPECT_FALSE(connected.leased_credential.ttl.has_value());
  }
}

// `ttl` and `id` distinguish a key left out, a key sent as null and a key with text. std::nullopt
// leaves the key out, an empty std::optional<std::string> writes null, and a filled one writes its
// text. Swapping the first two would turn `{"ttl":null,...}` into a body with no `ttl`, or the
// reverse. Bodies are compared exactly, without normalising, so key order, spacing and the escaped
// quotes matter.
TEST(ConnectRequest, BodyKeepsTheThreeStatesOfItsTexts) {
  struct Row {
    OutputConnectRequest request;
    std::string_view body;
  };
  const Row rows[] = {
      {{}, "{}"},
      {{std::optional<std::string>(), RequestFor(RequestForServicePrincipal{})},
       R"({"ttl":null,"request_for":{"type":"service_principal"}})"},
      {{std::nullopt, RequestFor(RequestForSelf{})}, R"({"request_for":{"type":"self"}})"},
      {{std::optional<std::string>("1h"),
        RequestFor(RequestForServicePrincipal{std::optional<std::string>("sp \"1\""), {}})},
       R"({"ttl":"1h","request_for":{"id":"sp \"1\"","type":"service_principal"}})"},
      {{std::nullopt, RequestFor(RequestForServicePrincipal{std::optional<std::string>(), {}})},
       R"({"request_for":{"id":null,"type":"service_principal"}})"},
  };
  for (const Row& row : rows) EXPECT_EQ(json::to_text(row.request), row.body);
}

// The narrow shape must be tried before the general one, since any valid JSON fits the latter.
// With `message` given twice the ErrorResponse is refused, and the fallback value keeps the last
// one, `n`. A status of `"404"` as text falls back in the same way. Trailing text spoils the whole
// body even after a good object, and a JSON null is still a value, not nothing.
TEST(ErrorEntity, ErrorResponseShapeElseAnyJsonElseNothing) {
  auto entity = [](std::string_view text) -> std::string {
    auto e = read_error_entity(text);
    if (!e) return "none";
    if (const auto* r = std::get_if<ErrorResponse>(&*e)) return "ErrorResponse " + r->message + " " + std::to_string(r->status);
    return "value " + json::to_text(std::get<json::Value>(*e));
  };
  EXPECT_EQ(entity(R"({"message":"gone","status":404,"extra":true})"), "ErrorResponse gone 404");
  EXPECT_EQ(entity(R"(["gone",404])"), "ErrorResponse gone 404");
  EXPECT_EQ(entity(R"([1,2,3])"), "value [1,2,3]");
  EXPECT_EQ(entity(R"({"message":"m","message":"n","status":1})"), R"(value {"message":"n","status":1})");
  EXPECT_EQ(entity(R"({"message":"m","status":"404"})"), R"(value {"message":"m","status":"404"})");
  EXPECT_EQ(entity("<html>oops</html>"), "none");
  EXPECT_EQ(entity(R"({"message":"m","status":1} trailing)"), "none");
  EXPECT_EQ(entity(""), "none");
  EXPECT_EQ(entity(" null "), "value null");
}

}  // namespace
}  // namespace kvt::dp_api_client::models
