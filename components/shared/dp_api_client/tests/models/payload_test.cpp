// Event payloads read as the content union reads them: from kept (buffered) content. Inside the
// union these messages are dropped; here they show which rule refused.
#include <gtest/gtest.h>

#include "dp_api_client/models/event.hpp"
#include "fixtures.hpp"

namespace kvt::dp_api_client::models {
namespace {

using testing::expect_buffered;

// A macro rather than a constant, because adjacent string literals join at compile time and the
// rows build their texts that way. It brings no comma, so the text around it must supply one.
#define TASK R"("task_id":"67e55044-10b1-426f-9247-bb680e5fe0c8")"
// Stands for the id as written back: lower case with hyphens. It matches TASK because that input
// already has this form; the upper-case row for Provisioned shows the two differing.
#define TASK_OUT R"("task_id":"67e55044-10b1-426f-9247-bb680e5fe0c8")"

TEST(RunPayloads, RunStats) {
  // `stacktrace` may be absent or null with the same result, and is then left out when written.
  // Timestamps are kept as plain text, so `a` and `b` pass. A number is not taken for a boolean,
  // even 1. Errors from buffered content carry no line or column, so the expected texts end with
  // the reason.
  expect_buffered<RunStats>({
      {R"({"success":true,"start_timestamp":"a","end_timestamp":"b",)" TASK "}",
       R"({"success":true,"start_timestamp":"a","end_timestamp":"b",)" TASK_OUT "}"},
      {R"({"success":true,"start_timestamp":"a","end_timestamp":"b",)" TASK R"(,"stacktrace":null})",
       R"({"success":true,"start_timestamp":"a","end_timestamp":"b",)" TASK_OUT "}"},
      {R"({"success":false,"start_timestamp":"a","end_timestamp":"b",)" TASK R"(,"stacktrace":"trace"})",
       R"({"success":false,"start_timestamp":"a","end_timestamp":"b",)" TASK_OUT R"(,"stacktrace":"trace"})"},
      {R"({"success":true,"start_timestamp":"a",)" TASK "}", "error: missing field `end_timestamp`"},
      {R"({"success":1,"start_timestamp":"a","end_timestamp":"b",)" TASK "}",
       "error: invalid type: integer `1`, expected a boolean"},
  });
}

TEST(RunPayloads, TasksModelsAndNotifications) {
  // The id is parsed, not copied: upper-case digits come back in lower case. A text of the wrong
  // length is refused with its length, 6 for `task-1`.
  expect_buffered<Provisioned>({
      {R"({"task_id":"67E55044-10B1-426F-9247-BB680E5FE0C8","x":1})", "{" TASK_OUT "}"},
      {R"({"task_id":"task-1"})",
       "error: UUID parsing failed: invalid length: expected 32 hexadecimal digits, or 36, 38 or 45 characters for "
       "the hyphenated, braced or URN form, found 6"},
  });
  expect_buffered<SkipRun>({
      {"{" TASK "}", "{" TASK_OUT "}"},
      {"{" TASK R"(,"reason":null})", "{" TASK_OUT "}"},
      {"{" TASK R"(,"reason":5})", "error: invalid type: integer `5`, expected a string"},
  });
  expect_buffered<ModelExecutionSkipped>({{"{" TASK "}", "error: missing field `model`"}});
  // Fields are written in a fixed order whatever the input order, here `model` before `task_id`.
  // An array is read by position in that same order, so moving a field would change both the
  // written text and the meaning of the array row. ModelExecutionCompleted writes `task_id` first
  // instead.
  expect_buffered<ModelExecutionStarted>({
      {"{" TASK R"(,"model":"m"})", R"({"model":"m",)" TASK_OUT "}"},
      {R"(["m","67e55044-10b1-426f-9247-bb680e5fe0c8"])", R"({"model":"m",)" TASK_OUT "}"},
  });
  expect_buffered<ModelExecutionCompleted>({
      {"{" TASK R"(,"model":"m","success":false,"stacktrace":"s"})",
       "{" TASK_OUT R"(,"model":"m","success":false,"stacktrace":"s"})"},
  });
  expect_buffered<StreamingRunReady>({{"{" TASK "}", "error: missing field `timestamp`"}});
  expect_buffered<Notification>({
      {R"({"level":"critical","message":"m"})", R"({"level":"critical","message":"m"})"},
      {R"({"level":"info"})", "error: missing field `message`"},
      {R"("hello")", "error: invalid type: string \"hello\", expected struct Notification"},
  });
}

// A text or an object is kept as it came, including nested arrays and nulls inside it; a number
// such as 7 fits neither and gets the general text. A null counts as absent. The state word must
// match by case, and its object form must hold null: `{"FAILED":{}}` is refused because a map
// stands where nothing is expected.
TEST(StatePayload, ContextAndErrorTakeATextOrAnObject) {
  expect_buffered<StateUpdate>({
      {R"({"state":"FAILED","timestamp":"t","error":{"e":[[1,2],{"x":null}]}})",
       R"({"state":"FAILED","timestamp":"t","error":{"e":[[1,2],{"x":null}]}})"},
      {R"({"state":"RUNNING","timestamp":"t","context":"ctx","error":"broke"})",
       R"({"state":"RUNNING","context":"ctx","timestamp":"t","error":"broke"})"},
      {R"({"state":"RUNNING","timestamp":"t","context":{"run":1},"error":null})",
       R"({"state":"RUNNING","context":{"run":1},"timestamp":"t"})"},
      {R"({"state":"RUNNING","timestamp":"t","context":7})",
       "error: data did not match any variant of untagged enum TextOrObject"},
      {R"({"state":"Failed","timestamp":"t"})",
       "error: unknown variant `Failed`, expected one of `STARTED`, `RUNNING`, `FAILED`"},
      {R"({"state":{"FAILED":{}},"timestamp":"t"})", "error: invalid type: map, expected unit"},
      {R"({"state":"FAILED"})", "error: missing field `timestamp`"},
  });
}

TEST(PolicyPayloads, InstancesRulesAndIds) {
  // `parameters` and `state` must be objects, so null is refused, but their contents are free. A
  // key repeated inside such an object is no error and the last value wins: `{"a":1,"a":2}`
  // becomes `{"a":2}`.
  expect_buffered<InsertedPolicyInstance>({
      {R"({"policy_name":"p","policy_rule_id":-3,"parameters":{},"state":{"a":1,"a":2},"consequence":"Warn","description":null})",
       R"({"policy_name":"p","policy_rule_id":-3,"parameters":{},"state":{"a":2},"consequence":"Warn"})"},
      {R"({"policy_name":"p","policy_rule_id":1,"parameters":null,"state":{},"consequence":"Stop"})",
       "error: invalid type: null, expected a map"},
      {R"({"policy_name":"p","policy_rule_id":1,"parameters":{},"state":{},"consequence":"warn"})",
       "error: unknown variant `warn`, expected one of `Terminate`, `Stop`, `Warn`"},
  });
  // The largest 64-bit signed value must pass through buffering without rounding, which a double
  // could not manage. One more is still an integer, so it is an invalid value; 1.5 and 7.0 are
  // invalid types, since a number with a fraction part is refused even when it is whole.
  expect_buffered<RemovePolicyRule>({
      {R"({"policy_rule_id":9223372036854775807})", R"({"policy_rule_id":9223372036854775807})"},
      {R"({"policy_rule_id":9223372036854775808})",
       "error: invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"policy_rule_id":1.5})", "error: invalid type: floating point `1.5`, expected i64"},
      {R"({"policy_rule_id":7.0})", "error: invalid type: floating point `7.0`, expected i64"},
      {R"({"policy_rule_id":"7"})", "error: invalid type: string \"7\", expected i64"},
  });
  expect_buffered<LoadedPolicies>({
      {R"({"policies":[]})", R"({"policies":[]})"},
      {R"({"policies":null})", "error: invalid type: null, expected a sequence"},
  });
  // A null `rule` counts as absent and is dropped, while a null `query` is a real value and is
  // written back. Leaving `query` out altogether is an error.
  expect_buffered<PolicyEvaluation>({
      {R"({"rules":[{"rule":null,"query":null},{"rule":4,"query":{"q":[1]}}]})",
       R"({"rules":[{"query":null},{"rule":4,"query":{"q":[1]}}]})"},
      {R"({"rules":[{"rule":1}]})", "error: missing field `query`"},
  });
}

// The satisfied arm is tried first. If both keys hold good content, the violation is silently
// ignored; if the satisfied content is bad, as with `"policy_rule_id":"x"`, the read moves on and
// finds the violation. When neither fits, the precise reason, such as the lower-case `warn`, is
// lost in the general text. An array with one element is read by position as the satisfied arm.
TEST(PolicyPayloads, OutcomeArmsInOrder) {
  constexpr std::string_view satisfied = R"({"policy_rule_id":7,"state":{}})";
  constexpr std::string_view violation = R"({"policy_rule_id":7,"consequence":"Warn","message":"m","state":{"s":1}})";
  auto result = [](std::string_view outcome) { return R"({"result":)" + std::string(outcome) + "}"; };
  const std::string both = result(R"({"PolicySatisfied":)" + std::string(satisfied) + R"(,"PolicyViolation":)" +
                                  std::string(violation) + "}");
  const std::string bad_first = result(R"({"PolicySatisfied":{"policy_rule_id":"x"},"PolicyViolation":)" +
                                       std::string(violation) + "}");
  const std::string warn_lower =
      result(R"({"PolicyViolation":{"policy_rule_id":7,"consequence":"warn","message":"m","state":{}}})");
  const std::string no_message = result(R"({"PolicyViolation":{"policy_rule_id":7,"consequence":"Warn","state":{}}})");
  const std::string one_element = result(R"([{"policy_rule_id":7,"state":{}}])");
  // The pairs own their strings, so the views handed to expect_buffered stay valid during each
  // pass.
  for (const auto& [text, want] : std::initializer_list<std::pair<std::string, std::string>>{
           {result(R"({"PolicySatisfied":)" + std::string(satisfied) + "}"),
            R"({"result":{"PolicySatisfied":{"policy_rule_id":7,"state":{}}}})"},
           {both, R"({"result":{"PolicySatisfied":{"policy_rule_id":7,"state":{}}}})"},
           {bad_first,
            R"({"result":{"PolicyViolation":{"policy_rule_id":7,"consequence":"Warn","message":"m","state":{"s":1}}}})"},
           {warn_lower, "error: data did not match any variant of untagged enum PolicyEvaluationOutcome"},
           {no_message, "error: data did not match any variant of untagged enum PolicyEvaluationOutcome"},
           {one_element, R"({"result":{"PolicySatisfied":{"policy_rule_id":7,"state":{}}}})"},
       }) {
    expect_buffered<PolicyEvaluationResult>({{text, want}});
  }
}

// `output` must be present on reading, even if null, but a null is left out on writing. The same
// text `promise("")` is therefore the expected result of the first case and a refused input in the
// second, so a written promise with a null output cannot be read back.
TEST(CheckPayloads, CheckedPromise) {
  constexpr std::string_view base = R"("start":"s","end":"e","result":"pass","type":"t")";
  auto promise = [&](std::string_view more) { return "{" + std::string(base) + std::string(more) + "}"; };
  const std::string a = promise(R"(,"output":null)");
  const std::string b = promise("");
  // Fields are given out of order here to show the fixed written order: `models`, `context`,
  // `output`, then `streaming_batch_id`. The null `name` disappears.
  const std::string c = promise(R"(,"output":{"o":1},"name":null,"streaming_batch_id":-1,"models":["x","y"],"context":{"k":[1],"j":"v"})");
  const std::string d = promise(R"(,"output":1,"streaming_batch_id":9223372036854775808)");
  const std::string e = promise(R"(,"output":1,"streaming_batch_id":1.0)");
  const std::string f = promise(R"(,"output":1,"streaming_batch_id":"1")");
  const std::string g = promise(R"(,"output":1,"models":[1])");
  const std::string h = promise(R"(,"output":1,"context":[1])");
  // `models` may be null, unlike a required list, and is then treated as absent.
  const std::string i = promise(R"(,"output":1,"models":null,"name":"n","description":"d")");
  expect_buffered<CheckedPromise>({
      {a, promise("")},
      {b, "error: missing field `output`"},
      {c, promise(R"(,"models":["x","y"],"context":{"k":[1],"j":"v"},"output":{"o":1},"streaming_batch_id":-1)")},
      {d, "error: invalid value: integer `9223372036854775808`, expected i64"},
      {e, "error: invalid type: floating point `1.0`, expected i64"},
      {f, "error: invalid type: string \"1\", expected i64"},
      {g, "error: invalid type: integer `1`, expected a string"},
      {h, "error: invalid type: sequence, expected a map"},
      {i, promise(R"(,"name":"n","description":"d","output":1)")},
      {R"({"start":5,"end":"e","result":"r","type":"t","output":null})",
       "error: invalid type: integer `5`, expected a string"},
      {R"({"start":"s","end":"e","type":"t","output":null})", "error: missing field `result`"},
  });
}

TEST(CheckPayloads, CheckedExpectationInputs) {
  auto expectation = [](std::string_view input) {
    return R"({"input":)" + std::string(input) + R"(,"start":"s","end":"e","result":"r","type":"t"})";
  };
  constexpr std::string_view no_input = "error: data did not match any variant of untagged enum ExpectationInput";
  // The views in these cases point into temporary strings, which live until the whole call ends.
  // Keeping the table in a variable first would leave them dangling. The optional key is spelt
  // `sourceName`; `source_name` is unknown and dropped without complaint. An aggregate needs its
  // own fields, so one with just `service` fits no arm.
  expect_buffered<CheckedExpectation>({
      {expectation(R"({"type":"source","service":"svc"})"),
       expectation(R"({"service":"svc","type":"source"})")},
      {expectation(R"({"type":"source","service":"svc","source_name":"x"})"),
       expectation(R"({"service":"svc","type":"source"})")},
      {expectation(R"({"type":"source","service":"svc","sourceName":"x"})"),
       expectation(R"({"service":"svc","sourceName":"x","type":"source"})")},
      {expectation(R"({"type":{"aggregate":null},"upstream_data_product":"u","output":"o"})"),
       expectation(R"({"upstream_data_product":"u","output":"o","type":"aggregate"})")},
      {expectation(R"({"type":"aggregate","service":"svc"})"), std::string(no_input)},
      {expectation("null"), std::string(no_input)},
  });
}

// The type word and the shape of `name` must agree: a plain text for User and Service, an object
// with three parts for DataProduct, and one with `service` and `user` for ImpersonatedIdentity. A
// mismatch is refused rather than read as another arm. Anonymous needs no name and drops any extra
// keys, but it must still be an object, not the bare word.
TEST(SubjectPayload, ArmsByTypeWord) {
  constexpr std::string_view no_subject = "error: data did not match any variant of untagged enum Subject";
  expect_buffered<Subject>({
      {R"({"type":"Anonymous"})", R"({"type":"Anonymous"})"},
      {R"({"type":"Anonymous","name":"x","z":[1]})", R"({"type":"Anonymous"})"},
      {R"({"type":"User","name":"ann"})", R"({"name":"ann","type":"User"})"},
      {R"({"type":"user","name":"ann"})", no_subject},
      {R"({"type":"Service","name":"svc"})", R"({"name":"svc","type":"Service"})"},
      {R"({"type":"Service"})", no_subject},
      {R"({"type":"DataProduct","name":{"name":"n","domain":"d","environment":"e"}})",
       R"({"name":{"name":"n","domain":"d","environment":"e"},"type":"DataProduct"})"},
      {R"({"type":"DataProduct","name":{"name":"n","domain":"d"}})", no_subject},
      {R"({"type":"ImpersonatedIdentity","name":{"service":"s","user":"u"}})",
       R"({"name":{"service":"s","user":"u"},"type":"ImpersonatedIdentity"})"},
      {R"({"type":"ImpersonatedIdentity","name":"s"})", no_subject},
      {R"("Anonymous")", no_subject},
  });
}

}  // namespace
}  // namespace kvt::dp_api_client::models
