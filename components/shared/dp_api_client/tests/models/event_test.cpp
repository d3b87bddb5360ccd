/*
 * Checks how event lists and the tagged content inside an event are read from JSON and written
 * back. Tables pair an input with the text its value is rewritten to, or with "error: " and the
 * expected message. Content can be read from a tree built beforehand or straight from the text,
 * and its arm can be found by tag or by trying the arms in order. The later tests run a large grid
 * of inputs through these routes and require the same outcome from each.
 */
#include "dp_api_client/models/event.hpp"

#include <gtest/gtest.h>

#include "dp_api_client/models/read.hpp"
#include "fixtures.hpp"
#include "result/try.hpp"

namespace kvt::dp_api_client::models {
namespace {

using testing::Case;

constexpr std::string_view kId = "67e55044-10b1-426f-9247-bb680e5fe0c8";
// This text carries no position. It can be compared with message(), or with the display of content
// read from a tree, but a failure inside an event list displays " at line ... column ..." after
// it.
constexpr std::string_view kNoMatch = "data did not match any variant of untagged enum EventContent";

auto events = [](std::string_view t) { return read_events(t); };

// An event list of one event with the given content.
std::string one_event(std::string_view content, std::string_view type = "RunStarted") {
  // The content is spliced in unquoted, so callers must pass JSON text, not a plain string. No
  // parent_id member is written, which the test for an absent parent relies on.
  return R"([{"type":")" + std::string(type) + R"(","timestamp":"t","id":")" + std::string(kId) +
         R"(","content":)" + std::string(content) + "}]";
}

// Content read the way an event reads it, from the tree of its value (the union's message then has
// no position of its own; the event list adds the list's).
json::Result<EventContent> content(std::string_view text) {
  KVT_TRY_ASSIGN(tree, json::parse_buffered(text));
  return json::Codec<EventContent>::read(tree, json::Tree::buffered);
}

TEST(EventList, Shape) {
  // An event may also be an array, but then all five places must be filled, with null for a
  // missing parent. Rewriting normalises the input: the unknown "extra" member and the null
  // parent_id disappear, and content is written with data before type. In the two-element row,
  // column 15 is the inner closing bracket, where the shortage is noticed.
  testing::expect_table<std::vector<Event>>(
      events,
      {
          {" [ ] \n", "[]"},
          {"{}", "error: invalid type: map, expected a sequence at line 1 column 0"},
          {"[] x", "error: trailing characters at line 1 column 4"},
          {"", "error: EOF while parsing a value at line 1 column 0"},
          {"[1]", "error: invalid type: integer `1`, expected struct Event at line 1 column 2"},
          {R"([{"type":"RunStarted","timestamp":"t","id":"67e55044-10b1-426f-9247-bb680e5fe0c8","parent_id":null,"content":{"type":"RunStarted","data":{"task_id":"67e55044-10b1-426f-9247-bb680e5fe0c8"}},"extra":[1,{"x":2}]}])",
           R"([{"type":"RunStarted","timestamp":"t","id":"67e55044-10b1-426f-9247-bb680e5fe0c8","content":{"data":{"task_id":"67e55044-10b1-426f-9247-bb680e5fe0c8"},"type":"RunStarted"}}])"},
          {R"([["Access","t","67e55044-10b1-426f-9247-bb680e5fe0c8",null,{"type":"TriggerReceived","data":7}]])",
           R"([{"type":"Access","timestamp":"t","id":"67e55044-10b1-426f-9247-bb680e5fe0c8","content":{"data":7,"type":"TriggerReceived"}}])"},
          {R"([["Access","t"]])", "error: invalid length 2, expected struct Event with 5 elements at line 1 column 15"},
      });
}

TEST(EventList, EventFields) {
  // Members are checked in text order, so the first bad one decides the message. With content
  // first, the unknown tag "Nope" fails at column 36, the end of the content. With type first,
  // "TriggerReceived" fails at column 26, because it is a content tag but not an event type. A
  // missing field is reported at the object's closing brace, and a duplicate at its second key,
  // before that key's value is looked at.
  testing::expect_table<std::vector<Event>>(
      events,
      {
          {R"([{"timestamp":"t","content":{"type":"TriggerReceived","data":null}}])",
           "error: missing field `type` at line 1 column 67"},
          {R"([{"type":"RunStarted","id":"67e55044-10b1-426f-9247-bb680e5fe0c8","id":"x"}])",
           "error: duplicate field `id` at line 1 column 70"},
          {R"([{"type":"AllExpectationsChecked"}])",
           "error: unknown variant `AllExpectationsChecked`, expected one of `AllPromisesChecked`, "
           "`AllExpectationChecked`, `Access`, `CheckedExpectation`, `CheckedPromise`, `InsertedPolicyInstance`, "
           "`LoadedPolicies`, `Notification`, `PolicyEvaluationResult`, `PolicyEvaluation`, `Provisioned`, "
           "`RemovePolicyRule`, `RunStarted`, `RunStats`, `SkipRun`, `ModelExecutionStarted`, "
           "`ModelExecutionCompleted`, `ModelExecutionSkipped`, `StatusUpdate`, `StreamingRunReady`, "
           "`UpsertPolicy` at line 1 column 33"},
          {R"([{"type":7}])", "error: expected value at line 1 column 10"},
          {R"([{"type":"RunStarted","timestamp":5}])",
           "error: invalid type: integer `5`, expected a string at line 1 column 35"},
          {R"([{"type":"RunStarted","timestamp":"t","id":"nope"}])",
           "error: UUID parsing failed: invalid length: expected 32 hexadecimal digits, or 36, 38 or 45 characters "
           "for the hyphenated, braced or URN form, found 4 at line 1 column 49"},
          {R"([{"content":{"type":"Nope","data":1},"type":"TriggerReceived"}])",
           "error: data did not match any variant of untagged enum EventContent at line 1 column 36"},
          {R"([{"type":"TriggerReceived","content":{"type":"Nope","data":1}}])",
           "error: unknown variant `TriggerReceived`, expected one of `AllPromisesChecked`, `AllExpectationChecked`, "
           "`Access`, `CheckedExpectation`, `CheckedPromise`, `InsertedPolicyInstance`, `LoadedPolicies`, "
           "`Notification`, `PolicyEvaluationResult`, `PolicyEvaluation`, `Provisioned`, `RemovePolicyRule`, "
           "`RunStarted`, `RunStats`, `SkipRun`, `ModelExecutionStarted`, `ModelExecutionCompleted`, "
           "`ModelExecutionSkipped`, `StatusUpdate`, `StreamingRunReady`, `UpsertPolicy` at line 1 column 26"},
      });
}

TEST(EventList, ParentIdIsEmptyWhenAbsentOrNull) {
  auto absent = read_events(one_event(R"({"type":"TriggerReceived","data":null})"));
  // The assertion ends the test on failure, so the dereference below is reached just when a list
  // was read.
  ASSERT_TRUE(absent) << absent.error().display();
  EXPECT_FALSE((*absent)[0].parent_id.has_value());
  const std::string with_parent = R"([{"type":"Access","timestamp":"t","id":"67e55044-10b1-426f-9247-bb680e5fe0c8","parent_id":"00000000-0000-0000-0000-0000000000ff","content":{"type":"TriggerReceived","data":null}}])";
  auto parent = read_events(with_parent);
  ASSERT_TRUE(parent) << parent.error().display();
  ASSERT_TRUE((*parent)[0].parent_id.has_value());
  EXPECT_EQ((*parent)[0].parent_id->text(), "00000000-0000-0000-0000-0000000000ff");
}

TEST(EventList, OneBadEventFailsTheWholeList) {
  std::string text = "[";
  for (int i = 0; i < 100; ++i) {
    if (i > 0) text += ',';
    // Event 57 has an empty payload without the task_id that RunStarted needs. The 99 good events
    // around it must not come back as a partial list.
    std::string_view data = i == 57 ? R"({})" : R"({"task_id":"67e55044-10b1-426f-9247-bb680e5fe0c8"})";
    text += R"({"type":"RunStarted","timestamp":"t","id":"67e55044-10b1-426f-9247-bb680e5fe0c8","content":{"type":"RunStarted","data":)" +
            std::string(data) + "}}";
  }
  text += "]";
  auto got = read_events(text);
  ASSERT_FALSE(got);
  // Comparing message() leaves out the position, which would depend on the length of the 57 events
  // before the bad one.
  EXPECT_EQ(got.error().message(), kNoMatch);
}

TEST(EventList, NestingBeyondTheLimitFails) {
  // TriggerReceived accepts arbitrary JSON as its data, so the 200 nested arrays are refused for
  // their depth and not for their shape. The limit's own message must come through instead of the
  // union's general "did not match".
  std::string deep = std::string(200, '[') + std::string(200, ']');
  auto got = read_events(one_event(R"({"type":"TriggerReceived","data":)" + deep + "}"));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), "recursion limit exceeded");
}

TEST(EventContentUnion, TagForms) {
  // The nested "extra" member is there to be skipped: it must not hinder the match, and it is
  // absent from the rewritten text.
  const std::string run_started_data = R"({"task_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","extra":{"k":[1]}})";
  const std::string want = R"({"data":{"task_id":"67e55044-10b1-426f-9247-bb680e5fe0c8"},"type":"RunStarted"})";
  auto with_tag = [&](std::string_view tag) { return R"({"type":)" + std::string(tag) + R"(,"data":)" + run_started_data + "}"; };
  const std::string no_match = "error: " + std::string(kNoMatch);
  // A tag may be a string or an object with the name as its one key and null as its value; both
  // are written back as the string. A value of 1 or {}, a second key, different letter case, null
  // or an array makes the content match no arm.
  const std::string texts[] = {with_tag(R"("RunStarted")"),      with_tag(R"({"RunStarted":null})"),
                               with_tag(R"({"RunStarted":1})"),  with_tag(R"({"RunStarted":{}})"),
                               with_tag(R"("runstarted")"),      with_tag(R"({"RunStarted":null,"x":null})"),
                               with_tag("null"),                 with_tag(R"(["RunStarted"])")};
  // Entries pair with texts by index, so both arrays must be changed together.
  const std::string_view wants[] = {want, want, no_match, no_match, no_match, no_match, no_match, no_match};
  for (std::size_t i = 0; i < std::size(texts); ++i) testing::expect_case(content(texts[i]), Case{texts[i], wants[i]});
}

TEST(EventContentUnion, TextThatIsNotJsonFailsWithTheReadersOwnMessage) {
  // Broken JSON must not be reported as a failed match. The input is eight characters long and
  // ends where a value is due, hence column 8.
  auto got = json::from_text<EventContent>("{\"type\":");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().display(), "EOF while parsing a value at line 1 column 8");
}

TEST(EventContentUnion, MembersAndShapes) {
  const std::string no_match = "error: " + std::string(kNoMatch);
  // The positional form is data first, tag second, with exactly two elements. In the object form,
  // other members are ignored, but a repeated type or data is refused. For TriggerReceived, null
  // data is a value while absent data is an error, and its payload keeps the key order of the
  // input. The content tag is "AllExpectationsChecked", unlike the event type
  // "AllExpectationChecked", so the two spellings are not interchangeable.
  const std::vector<testing::Case> cases{
                   {R"([{"policy_name":"p"},"UpsertPolicy"])", R"({"data":{"policy_name":"p"},"type":"UpsertPolicy"})"},
                   {R"(["UpsertPolicy",{"policy_name":"p"}])", no_match},
                   {R"([{"policy_name":"p"},"UpsertPolicy",1])", no_match},
                   {R"({"type":"RunStarted"})", no_match},
                   {R"({"data":{"policy_name":"p"}})", no_match},
                   {R"({"type":"UpsertPolicy","type":"UpsertPolicy","data":{"policy_name":"p"}})", no_match},
                   {R"({"type":"UpsertPolicy","data":{"policy_name":"p"},"data":{"policy_name":"p"}})", no_match},
                   {R"({"data":{"policy_name":"p"},"note":[1,2],"type":"UpsertPolicy"})",
                    R"({"data":{"policy_name":"p"},"type":"UpsertPolicy"})"},
                   {R"("UpsertPolicy")", no_match},
                   {"3", no_match},
                   {"null", no_match},
                   {R"({"type":"AllExpectationChecked","data":{"start":"s","end":"e","result":"r"}})", no_match},
                   {R"({"type":"AllExpectationsChecked","data":{"start":"s","end":"e","result":"r","streaming_batch_id":1}})",
                    R"({"data":{"start":"s","end":"e","result":"r"},"type":"AllExpectationsChecked"})"},
                   {R"({"type":"TriggerReceived","data":null})", R"({"data":null,"type":"TriggerReceived"})"},
                   {R"({"type":"TriggerReceived","data":{"b":[1,{"c":null}],"a":"x"}})",
                    R"({"data":{"b":[1,{"c":null}],"a":"x"},"type":"TriggerReceived"})"},
                   {R"({"type":"TriggerReceived"})", no_match},
                   {R"({"type":"StatusUpdate","data":{"state":"FAILED","timestamp":"t"}})",
                    R"({"data":{"state":"FAILED","timestamp":"t"},"type":"StatusUpdate"})"},
                   {R"({"type":"StateUpdate","data":{"state":"FAILED","timestamp":"t"}})", no_match},
                   // The tag first, then a payload its arm refuses, or other members around the data;
                   // timestamps on both sides of the length held in place.
                   {R"({"type":"UpsertPolicy","data":{}})", no_match},
                   {R"({"type":"StatusUpdate","data":{"state":"FAILED"}})", no_match},
                   {R"({"type":"StatusUpdate","note":{"x":[1]},"data":{"state":"FAILED","timestamp":"2026-12-17T02:00:00.123456+01:00"},"n":1})",
                    R"({"data":{"state":"FAILED","timestamp":"2026-12-17T02:00:00.123456+01:00"},"type":"StatusUpdate"})"},
                   {R"({"type":"StreamingRunReady","data":{"task_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","timestamp":"2026-12-17T02:00:00.000Z"}})",
                    R"({"data":{"task_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","timestamp":"2026-12-17T02:00:00.000Z"},"type":"StreamingRunReady"})"},
  };
  for (const testing::Case& c : cases) testing::expect_case(content(c.input), c);
  // Read straight from the text, each gives the same value, or the same message placed after it.
  for (const testing::Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto tree = content(c.input);
    auto text = json::from_text<EventContent>(c.input);
    // Stopping here on a mismatch keeps the branches below from dereferencing a failed result or
    // asking a successful one for its error.
    ASSERT_EQ(text.has_value(), tree.has_value());
    if (tree) {
      EXPECT_EQ(json::to_text(*text), json::to_text(*tree));
    } else {
      EXPECT_EQ(text.error().message(), tree.error().message());
    }
  }
}

// Content of every tag in both forms (and unknown ones) over payloads that fit some arms and not
// others, with the tag before the data, after it, and in the positional form.
std::vector<std::string> content_grid() {
  const std::string task = R"("task_id":"67e55044-10b1-426f-9247-bb680e5fe0c8")";
  // Surplus members are ignored, so one payload can fit several tags: the long one with task_id
  // and timestamp satisfies both RunStarted and StreamingRunReady. The 14 payloads, combined with
  // 24 names in two tag forms and three layouts, give 14 * 48 * 3 = 2016 texts.
  const std::vector<std::string> datas = {
      "null",
      "{}",
      "[]",
      "7",
      R"({"policy_name":"p"})",
      "{" + task + "}",
      "{" + task + R"(,"model":"m","reason":"r","success":true,"start_timestamp":"a","end_timestamp":"b","timestamp":"t"})",
      R"({"start":"s","end":"e","result":"r","type":"t","output":null})",
      R"({"caller_identity":{"type":"Anonymous"},"output_name":"o","timestamp":"t"})",
      R"({"level":"info","message":"m"})",
      R"({"policies":[1,-2]})",
      R"({"rules":[{"query":null}]})",
      R"({"result":{"PolicySatisfied":{"policy_rule_id":1,"state":{}}}})",
      R"({"state":"RUNNING","timestamp":"t","context":"c","error":{"e":1}})",
  };
  std::vector<std::string> tags;
  // The last two names match no arm: one is unknown, and "runstats" differs from a real tag in
  // letter case alone.
  for (std::string_view t : {"Access", "AllPromisesChecked", "AllExpectationsChecked", "CheckedExpectation",
                             "CheckedPromise", "InsertedPolicyInstance", "LoadedPolicies", "Notification",
                             "PolicyEvaluation", "PolicyEvaluationResult", "Provisioned", "RemovePolicyRule",
                             "RunStarted", "RunStats", "SkipRun", "StreamingRunReady", "ModelExecutionStarted",
                             "ModelExecutionCompleted", "ModelExecutionSkipped", "StatusUpdate", "TriggerReceived",
                             "UpsertPolicy", "Unknown", "runstats"}) {
    tags.push_back("\"" + std::string(t) + "\"");
    tags.push_back(R"({")" + std::string(t) + R"(":null})");
  }
  std::vector<std::string> texts;
  for (const std::string& tag : tags) {
    for (const std::string& data : datas) {
      texts.push_back(R"({"type":)" + tag + R"(,"data":)" + data + "}");
      texts.push_back(R"({"data":)" + data + R"(,"type":)" + tag + "}");
      texts.push_back("[" + data + "," + tag + "]");
    }
  }
  return texts;
}

// Dispatching on the tag must give exactly what trying the 22 arms in order gives.
TEST(EventContentUnion, DispatchEqualsTryingEveryArmInOrder) {
  int matched = 0;
  for (const std::string& text : content_grid()) {
    auto tree = json::parse_buffered(text);
    ASSERT_TRUE(tree) << text;
    // Both readings use the same tree, so a difference between them can come just from how the arm
    // is chosen.
    auto fast = json::Codec<EventContent>::read(*tree, json::Tree::buffered);
    auto every = json::UntaggedCodec<EventContent>::from_content(*tree);
    ASSERT_EQ(fast.has_value(), every.has_value()) << text;
    if (fast) {
      ++matched;
      // The arm index is compared as well as the text, since two arms with similar payloads could
      // otherwise be confused unnoticed.
      EXPECT_EQ(fast->index(), every->index()) << text;
      EXPECT_EQ(json::to_text(*fast), json::to_text(*every)) << text;
    } else {
      EXPECT_EQ(fast.error().display(), every.error().display()) << text;
    }
  }
  EXPECT_GT(matched, 40);  // the table must exercise successes, not only failures
}

// Content read straight from the text (as an event list reads it) must give what keeping it whole
// and reading the tree gives: the same arm and value, or the same message at the same place. The
// extra texts are where a reading from text could decide differently: a tag with an escape, a
// repeated tag behind the data, a skipped member nested past the limit (of the content or of its
// payload, at depths around the limit), many brackets that nest shallow or stand in a string,
// enumerations in their one-key object forms, and text that breaks off inside the data.
TEST(EventContentUnion, ReadingFromTextEqualsReadingTheKeptContent) {
  const std::string deep = std::string(130, '[') + std::string(130, ']');
  std::vector<std::string> texts = content_grid();
  // The brackets sit inside the content object and its data object, so 123 to 126 levels give
  // total depths of 125 to 128. A route that counts depth from a different starting point would
  // disagree with the other here.
  for (std::size_t levels = 123; levels <= 126; ++levels) {
    texts.push_back(R"({"type":"UpsertPolicy","data":{"policy_name":"p","note":)" + std::string(levels, '[') +
                    std::string(levels, ']') + "}}");
  }
  std::string wide = "[";
  // The 200 empty arrays stand side by side, so the text has over 200 opening brackets but nests
  // just four deep. Counting brackets without their closings would wrongly refuse it, as would
  // counting those inside the string added below.
  for (int i = 0; i < 200; ++i) wide += i == 0 ? "[]" : ",[]";
  texts.push_back(R"({"type":"UpsertPolicy","data":{"policy_name":"p","note":)" + wide + "]}}");
  texts.push_back(R"({"type":"UpsertPolicy","data":{"policy_name":"p","note":")" + std::string(200, '[') + R"("}})");
  for (const std::string& text : {
           std::string(R"({"type":"Upsert\u0050olicy","data":{"policy_name":"p"}})"),
           std::string(R"({"typ\u0065":"UpsertPolicy","data":{"policy_name":"p"}})"),
           std::string(R"({"data":{"policy_name":"p"},"type":"UpsertPolicy","type":"UpsertPolicy"})"),
           std::string(R"({"type":"UpsertPolicy","type":{"UpsertPolicy":null},"data":{"policy_name":"p"}})"),
           R"({"type":"UpsertPolicy","data":{"policy_name":"p"},"note":)" + deep + "}",
           R"({"type":"UpsertPolicy","data":{"policy_name":"p","note":)" + deep + "}}",
           R"({"data":{"policy_name":"p","note":)" + deep + R"(},"type":"UpsertPolicy"})",
           R"({"type":"TriggerReceived","data":)" + deep + "}",
           std::string(R"({"type":"Notification","data":{"level":{"info":{}},"message":"m"}})"),
           std::string(R"({"type":"InsertedPolicyInstance","data":{"policy_name":"p","policy_rule_id":1,"parameters":{},)"
                       R"("state":{},"consequence":{"Warn":{}},"description":"d"}})"),
           std::string(R"({"type":"InsertedPolicyInstance","data":{"policy_name":"p","policy_rule_id":1,"parameters":{},)"
                       R"("state":{},"consequence":{"Warn":null},"description":"d"}})"),
           std::string(R"({"type":"TriggerReceived","data":{"a":1,"a":2}})"),
           std::string(R"({"type":"UpsertPolicy","data":{"policy_name":"p"})"),
           std::string(R"({"data":{"policy_name":"p",)"),
       }) {
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    json::TextReader kept_reader(text);
    // The lambda, called at once, gives the early returns a function that returns a Result; the
    // test body itself returns void.
    auto kept = [&]() -> json::Result<EventContent> {
      // Repeated members must survive in the tree. If a doubled "type" were collapsed into one,
      // content that has to be refused would look valid.
      KVT_TRY_ASSIGN(tree, kept_reader.parse_value(json::Duplicates::keep));
      auto out = json::Codec<EventContent>::read(tree, json::Tree::buffered);
      // An error from the tree has no position, so the reader that produced the tree supplies it.
      // Without this step the display texts compared below would differ.
      if (!out) return json::fail(kept_reader.fix(std::move(out.error())));
      return out;
    }();
    // A second reader is needed because a reader advances through its text, and the first has
    // already consumed it.
    json::TextReader direct_reader(text);
    auto direct = json::Codec<EventContent>::read(direct_reader);
    ASSERT_EQ(direct.has_value(), kept.has_value()) << text;
    if (direct) {
      EXPECT_EQ(direct->index(), kept->index()) << text;
      EXPECT_EQ(json::to_text(*direct), json::to_text(*kept)) << text;
      // Both routes must stop at the same place, since an event list goes on reading right after
      // the content and would otherwise misread the next comma or brace.
      EXPECT_EQ(direct_reader.index(), kept_reader.index()) << text;
    } else {
      EXPECT_EQ(direct.error().display(), kept.error().display()) << text;
    }
  }
}

TEST(EventKinds, WireNamesAreTheFilterTexts) {
  // The event kind has the singular "Expectation" on the wire, while the content tag has the
  // plural. Making them alike would break one of the two.
  EXPECT_EQ(wire_name(EventKind::AllExpectationChecked), "AllExpectationChecked");
  EXPECT_EQ(wire_name(EventKind::StatusUpdate), "StatusUpdate");
  EXPECT_EQ(wire_name(EventKind::UpsertPolicy), "UpsertPolicy");
}

}  // namespace
}  // namespace kvt::dp_api_client::models
