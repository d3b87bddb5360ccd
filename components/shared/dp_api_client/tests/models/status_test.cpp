/*
 * Feeds status texts to read_status and compares the value written back, or the full error text
 * with its line and column. The cases go from the top level down into run statistics, failure
 * reasons and driver entries, using expect_table throughout. Because positions are part of the
 * expectation, even a harmless change to the spacing or length of an input moves the expected
 * column. The last test leaves JSON aside and checks the names shown for the states.
 */
#include "dp_api_client/models/status.hpp"

#include <gtest/gtest.h>

#include "dp_api_client/models/read.hpp"
#include "fixtures.hpp"

namespace kvt::dp_api_client::models {
namespace {

using testing::Case;


TEST(StatusAnswer, States) {
  // A wrong word is reported at its closing quote, column 18 for `{"state":"running"}`, and a
  // repeated key at the end of the second key, column 26, before its value is read. The object
  // form `{"FAILED":null}` is accepted, but a map in place of the null is not. An array must
  // supply the five fields by position, with `state` first and `awaiting_provision` last; nulls
  // between them are left out. Empty text fails at column 0, as no character was read.
  testing::expect_table<Status>([](std::string_view t) { return read_status(t); },
                                {
                                    {R"({"state":"RUNNING"})", R"({"state":"RUNNING"})"},
                                    {R"( {"state":{"FAILED":null}} )", R"({"state":"FAILED"})"},
                                    {R"({"state":"running"})",
                                     "error: unknown variant `running`, expected one of `STARTED`, `RUNNING`, "
                                     "`FAILED` at line 1 column 18"},
                                    {R"({"state":"Running"})",
                                     "error: unknown variant `Running`, expected one of `STARTED`, `RUNNING`, "
                                     "`FAILED` at line 1 column 18"},
                                    {R"({"state":{"FAILED":{}}})", "error: invalid type: map, expected unit at line 1 column 19"},
                                    {R"({"failure_reasons":[],"run_stats":null,"awaiting_provision":true})",
                                     "error: missing field `state` at line 1 column 65"},
                                    {R"({"state":"STARTED","state":"STARTED"})",
                                     "error: duplicate field `state` at line 1 column 26"},
                                    {"", "error: EOF while parsing a value at line 1 column 0"},
                                    {"[]", "error: invalid length 0, expected struct Status with 5 elements at line 1 column 2"},
                                    {R"(["STARTED", null, null, null, false])", R"({"state":"STARTED","awaiting_provision":false})"},
                                    {"7", "error: invalid type: integer `7`, expected struct Status at line 1 column 1"},
                                    {R"({"state":"RUNNING"} x)", "error: trailing characters at line 1 column 21"},
                                });
}

TEST(StatusAnswer, OptionalFieldsAbsentOrNullAreEmptyAndUnknownKeysAreSkipped) {
  // Null and absent mean the same for the optional fields, and neither is written back. An empty
  // list is a value of its own and survives as `[]`. Unknown keys are skipped together with
  // whatever is nested in them.
  testing::expect_table<Status>(
      [](std::string_view t) { return read_status(t); },
      {
          {R"({"state":"RUNNING","run_stats":null,"failure_reasons":null,"rpc_drivers":null,"awaiting_provision":null})",
           R"({"state":"RUNNING"})"},
          {R"({"version":{"a":[1,{"b":null}]},"state":"STARTED","extra":"x"})", R"({"state":"STARTED"})"},
          {R"({"state":"STARTED","rpc_drivers":[],"failure_reasons":[]})",
           R"({"state":"STARTED","failure_reasons":[],"rpc_drivers":[]})"},
          {R"({"state":"STARTED","rpc_drivers":{}})",
           "error: invalid type: map, expected a sequence at line 1 column 33"},
      });
}

TEST(StatusAnswer, RunStats) {
  // The rate accepts an integer and is written as a floating number, so 1 comes back as 1.0.
  // Counts are 32-bit signed: 3000000000 exceeds the limit of 2147483647 and is an invalid value,
  // while 2.5 is an invalid type. Both are reported at the last digit of the number.
  testing::expect_table<Status>(
      [](std::string_view t) { return read_status(t); },
      {
          {R"({"state":"RUNNING","run_stats":{"success_rate":1,"total_runs":4,"successful_runs":4}})",
           R"({"state":"RUNNING","run_stats":{"success_rate":1.0,"total_runs":4,"successful_runs":4}})"},
          {R"({"state":"RUNNING","run_stats":{"success_rate":0.5,"total_runs":2.5,"successful_runs":1}})",
           "error: invalid type: floating point `2.5`, expected i32 at line 1 column 67"},
          {R"({"state":"RUNNING","run_stats":{"success_rate":0.5,"total_runs":3000000000,"successful_runs":1}})",
           "error: invalid value: integer `3000000000`, expected i32 at line 1 column 74"},
          {R"({"state":"RUNNING","run_stats":{"success_rate":0.5,"total_runs":3}})",
           "error: missing field `successful_runs` at line 1 column 66"},
          {R"({"state":"RUNNING","run_stats":"fast"})",
           "error: invalid type: string \"fast\", expected struct RunStatsOverview at line 1 column 37"},
      });
}

TEST(StatusAnswer, FailureReasons) {
  // `source` is accepted as 32 bare digits, in braces or as a URN, and is written back in the
  // hyphenated form in each case. `timestamp` is not parsed, so `yesterday` passes. `details`
  // takes free JSON, but a null is dropped. An entry holding just `details` lacks three fields,
  // and the first of them, `summary`, is the one reported. The length in the UUID error counts the
  // characters given, 10 for `not-a-uuid`.
  testing::expect_table<Status>(
      [](std::string_view t) { return read_status(t); },
      {
          {R"({"state":"FAILED","failure_reasons":[{"summary":"boom","timestamp":"yesterday","source":"67e5504410b1426f9247bb680e5fe0c8"}]})",
           R"({"state":"FAILED","failure_reasons":[{"summary":"boom","timestamp":"yesterday","source":"67e55044-10b1-426f-9247-bb680e5fe0c8"}]})"},
          {R"({"state":"FAILED","failure_reasons":[{"summary":"s","details":{"z":1,"a":[true]},"timestamp":"t","source":"{67e55044-10b1-426f-9247-bb680e5fe0c8}"}]})",
           R"({"state":"FAILED","failure_reasons":[{"summary":"s","details":{"z":1,"a":[true]},"timestamp":"t","source":"67e55044-10b1-426f-9247-bb680e5fe0c8"}]})"},
          {R"({"state":"FAILED","failure_reasons":[{"summary":"s","details":null,"timestamp":"t","source":"urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8"}]})",
           R"({"state":"FAILED","failure_reasons":[{"summary":"s","timestamp":"t","source":"67e55044-10b1-426f-9247-bb680e5fe0c8"}]})"},
          {R"({"state":"FAILED","failure_reasons":[{"details":1}]})",
           "error: missing field `summary` at line 1 column 50"},
          {R"({"state":"FAILED","failure_reasons":[{"summary":"s","timestamp":"t","source":"not-a-uuid"}]})",
           "error: UUID parsing failed: invalid length: expected 32 hexadecimal digits, or 36, 38 or 45 characters "
           "for the hyphenated, braced or URN form, found 10 at line 1 column 89"},
          {R"({"state":"FAILED","failure_reasons":[3]})",
           "error: invalid type: integer `3`, expected struct FailureReason at line 1 column 38"},
      });
}

TEST(StatusAnswer, RpcDrivers) {
  // Each driver may be an object in any key order or an array in the written order: `name`,
  // `driver_type`, `service_name`, `status`. Changing that order would give array input another
  // meaning. The status words are lower case, so `Ready` is refused, and the object form
  // `{"stopped":null}` is written back as the plain word.
  testing::expect_table<Status>(
      [](std::string_view t) { return read_status(t); },
      {
          {R"({"state":"RUNNING","rpc_drivers":[{"status":{"stopped":null},"name":"n","driver_type":"d","service_name":"s","x":1}]})",
           R"({"state":"RUNNING","rpc_drivers":[{"name":"n","driver_type":"d","service_name":"s","status":"stopped"}]})"},
          {R"({"state":"RUNNING","rpc_drivers":[{"name":"n","driver_type":"d","service_name":"s","status":"Ready"}]})",
           "error: unknown variant `Ready`, expected one of `starting`, `ready`, `error`, `stopped` at line 1 column "
           "99"},
          {R"({"state":"RUNNING","rpc_drivers":[{"name":"n","driver_type":"d","status":"ready"}]})",
           "error: missing field `service_name` at line 1 column 81"},
          {R"({"state":"RUNNING","rpc_drivers":[["n","d","s","error"]]})",
           R"({"state":"RUNNING","rpc_drivers":[{"name":"n","driver_type":"d","service_name":"s","status":"error"}]})"},
      });
}

// These names are for display and are not the words used in JSON: Running is shown as `Running`
// but read and written as `RUNNING`. The reader refuses the display form, as the States test
// shows, so the two must not be interchanged.
TEST(StatusAnswer, DisplayNames) {
  EXPECT_EQ(display_name(DataProductState::Started), "Started");
  EXPECT_EQ(display_name(DataProductState::Running), "Running");
  EXPECT_EQ(display_name(DataProductState::Failed), "Failed");
}

}  // namespace
}  // namespace kvt::dp_api_client::models
