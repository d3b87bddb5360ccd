#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "result/try.hpp"
#include "yaml/read.hpp"

namespace {

using namespace kvt::yaml;

Result<Content> content(std::string_view text, ReadOptions options = {}) {
  return read_document(text, options, [](Cursor& c) { return c.read_content(); });
}

std::string error_text(std::string_view text, ReadOptions options = {}) {
  auto r = content(text, options);
  if (r) return "<ok>";
  return options.track_path ? r.error().tracked_text() : r.error().text();
}

TEST(Scalars, CoreSchemaResolution) {
  struct Case {
    std::string_view text;
    Resolved::Kind kind;
  };
  const Case cases[] = {
      {"", Resolved::Kind::Null},          {"~", Resolved::Kind::Null},        {"null", Resolved::Kind::Null},
      {"Null", Resolved::Kind::Null},      {"NULL", Resolved::Kind::Null},     {"nULL", Resolved::Kind::Str},
      {"true", Resolved::Kind::Bool},      {"False", Resolved::Kind::Bool},    {"yes", Resolved::Kind::Str},
      {"0", Resolved::Kind::U64},          {"+12", Resolved::Kind::U64},       {"0x1F", Resolved::Kind::U64},
      {"0o17", Resolved::Kind::U64},       {"0b101", Resolved::Kind::U64},     {"-5", Resolved::Kind::I64},
      {"-0x10", Resolved::Kind::I64},      {"012", Resolved::Kind::Str},       {"-012", Resolved::Kind::Str},
      {"0x+5", Resolved::Kind::Str},       {"1.5", Resolved::Kind::F64},       {"1e5", Resolved::Kind::F64},
      {".5", Resolved::Kind::F64},         {"5.", Resolved::Kind::F64},        {".inf", Resolved::Kind::F64},
      {"-.INF", Resolved::Kind::F64},      {".NaN", Resolved::Kind::F64},      {"inf", Resolved::Kind::Str},
      {"nan", Resolved::Kind::Str},        {"1e400", Resolved::Kind::Str},     {"1_000", Resolved::Kind::Str},
      {"Infinity", Resolved::Kind::Str},   {"e5", Resolved::Kind::Str},        {"TRUE", Resolved::Kind::Bool},
      {"18446744073709551615", Resolved::Kind::U64},
      {"18446744073709551616", Resolved::Kind::BigU},
      {"-9223372036854775808", Resolved::Kind::I64},
      {"-9223372036854775809", Resolved::Kind::BigI},
      {"1234567890123456789012345678901234567890", Resolved::Kind::BigU},
      {"+340282366920938463463374607431768211456", Resolved::Kind::BigU},
      {"-1234567890123456789012345678901234567890", Resolved::Kind::BigI},
      {"1234567890123456789012345678901234567890.0", Resolved::Kind::F64},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_plain(c.text).kind, c.kind) << c.text;
  }
  EXPECT_EQ(resolve_plain("18446744073709551616").big, "integer `18446744073709551616` as u128");
  EXPECT_EQ(resolve_plain("0x1" + std::string(32, '0')).big, "integer `0x1" + std::string(32, '0') + "`");
  EXPECT_EQ(resolve_plain("+340282366920938463463374607431768211456").big,
            "integer `+340282366920938463463374607431768211456`");
  EXPECT_EQ(resolve_plain("1e-400").f, 0.0);
}

TEST(Content, PlainScalarsAreTypedQuotedAreText) {
  auto c = content("a: 1\nb: '1'\nc: ~\nd: -2\ne: 1.5\nf: [true, x]\n");
  ASSERT_TRUE(c) << c.error().text();
  ASSERT_EQ(c->map_size(), 6u);
  EXPECT_EQ(c->value(0), Content::u64(1));
  EXPECT_EQ(c->value(1), Content::string("1"));
  EXPECT_EQ(c->value(2), Content::unit());
  EXPECT_EQ(c->value(3), Content::i64(-2));
  EXPECT_EQ(c->value(4), Content::f64(1.5));
  EXPECT_EQ(c->value(5), Content::seq({Content::boolean(true), Content::string("x")}));
}

TEST(Content, AliasesReadAsTheirNode) {
  auto c = content("a: &x [1, 2]\nb: *x\n");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->value(0), c->value(1));
}

TEST(Content, TextsInPlaceAndApartKeepTheirBytesThroughCopiesAndMoves) {
  // Up to 14 bytes sit in the node, longer texts apart: both sides of the edge, and bytes that
  // are no UTF-8, which a text of the same bytes does not equal.
  const std::string texts[] = {"", "k", std::string(14, 'a'), std::string(15, 'b'), std::string(300, '\xFF')};
  for (const std::string& t : texts) {
    SCOPED_TRACE(t.size());
    Content original = Content::string(t);
    EXPECT_EQ(original.text(), t);
    Content copy = original;
    EXPECT_EQ(copy, original);
    Content moved = std::move(copy);
    EXPECT_EQ(moved.text(), t);
    EXPECT_EQ(copy, Content::unit());  // a node moved from is a unit
    EXPECT_EQ(Content::bytes(t).text(), t);
    EXPECT_NE(Content::bytes(t), original);
  }
}

TEST(Content, ContainersReadWholeStillGrowWhenPushedTo) {
  // A container the reader built holds exactly its items; pushing past them, and past the
  // powers of two a pushed container grows by, keeps every item in order.
  auto read = content("[a, {k: v}, [1, 2]]");
  ASSERT_TRUE(read);
  Content seq = *read;
  for (int i = 0; i < 20; ++i) seq.push(Content::u64(static_cast<std::uint64_t>(i)));
  ASSERT_EQ(seq.items().size(), 23u);
  EXPECT_EQ(seq.items()[0], Content::string("a"));
  EXPECT_EQ(seq.items()[1], Content::map({Content::string("k"), Content::string("v")}));
  EXPECT_EQ(seq.items()[22], Content::u64(19));
  EXPECT_EQ(*read, Content::seq({Content::string("a"), Content::map({Content::string("k"), Content::string("v")}),
                                 Content::seq({Content::u64(1), Content::u64(2)})}));

  Content map = Content::map();
  for (int i = 0; i < 9; ++i) map.push_entry(Content::string("key " + std::to_string(i)), Content::i64(-i));
  ASSERT_EQ(map.map_size(), 9u);
  EXPECT_EQ(map.key(8), Content::string("key 8"));
  EXPECT_EQ(map.value(8), Content::i64(-8));
}

TEST(Content, AnItemAssignedOverItsOwnContainer) {
  // The item is taken before the container it lives in is let go.
  Content outer = Content::seq({Content::seq({Content::string(std::string(40, 'x'))}), Content::u64(2)});
  outer = outer.items()[0];
  EXPECT_EQ(outer, Content::seq({Content::string(std::string(40, 'x'))}));
}

TEST(Errors, TextsPathsAndPlaces) {
  struct Case {
    std::string_view text;
    bool tracked;
    std::string_view expected;
  };
  const Case cases[] = {
      // Syntax errors keep libyaml's text and place.
      {"a: [1, 2\n", false, "did not find expected ',' or ']' at line 2 column 1, while parsing a flow sequence at line 1 column 4"},
      {"a: *nope\n", false, "unknown anchor at line 1 column 4"},
      {"a: 1\n---\nb: 2\n", false, "deserializing from YAML containing more than one document is not supported"},
      {"a: !x 1\n", false, "a: untagged and internally tagged enums do not support enum input at line 1 column 4"},
      {"a: !x 1\n", true, "a: a: untagged and internally tagged enums do not support enum input at line 1 column 4"},
      {"- 1\n- !x 2\n", false, ".[1]: untagged and internally tagged enums do not support enum input at line 2 column 3"},
      {"- 1\n- !x 2\n", true, "[1]: .[1]: untagged and internally tagged enums do not support enum input at line 2 column 3"},
      {"a: 18446744073709551616\n", false,
       "a: invalid type: integer `18446744073709551616` as u128, expected any value at line 1 column 4"},
      {"a: !!int x\n", false, "a: invalid value: string \"x\", expected an integer at line 1 column 4"},
      {"\xff\n", false, "invalid leading UTF-8 octet"},
      {"a: \xff\n", false, "invalid leading UTF-8 octet at position 3"},
      {"a: \"\\xff\"\n", false, "<ok>"},
      // Binary garbage and broken text: libyaml's refusal, never a crash.
      {std::string_view("a\0b", 3), false, "control characters are not allowed at position 1"},
      {"[\xc3\x28]", false, "invalid trailing UTF-8 octet at position 2"},
      {"a: 'x\n", false, "found unexpected end of stream at line 2 column 1, while scanning a quoted scalar at line 1 column 4"},
      {"{a: 1", false, "did not find expected ',' or '}' at line 2 column 1, while parsing a flow mapping"},
      // An alias inside the node it names replays it without end: buffered content counts its
      // replays before building any of it, so it is refused at once.
      {"a: &a [*a]\n", false, "repetition limit exceeded"},
      {"a: [x, &a [y, *a, *a]]\n", false, "repetition limit exceeded"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_text(c.text, ReadOptions{c.tracked}), c.expected) << c.text;
  }
}

// Reads {key: optional string} mappings nested under "outer".
Result<std::optional<std::string>> optional_in_outer(std::string_view text, ReadOptions options) {
  using Out = std::optional<std::string>;
  auto entry = [](MapAccess& m, auto&& read) -> Result<Out> {
    Out out;
    while (true) {
      KVT_TRY_ASSIGN(more, m.next());
      if (!more) return out;
      if (auto k = m.key(); !k) return fail(std::move(k.error()));
      KVT_TRY_ASSIGN(v, m.value(read));
      out = std::move(v);
    }
  };
  auto zone = [](Cursor& c) {
    return c.optional([](Cursor& inner) -> Result<std::string> {
      KVT_TRY_ASSIGN(t, inner.read_str());
      return std::string(t);
    });
  };
  return read_document(text, options, [&](Cursor& c) {
    return c.map("outer", [&](MapAccess& outer) {
      return entry(outer, [&](Cursor& body) {
        return body.map("body", [&](MapAccess& inner) { return entry(inner, zone); });
      });
    });
  });
}

TEST(Optional, NullsAndRefusedNullTagsArePlacedAtTheValue) {
  auto none = optional_in_outer("outer:\n  zone: ~\n", {});
  ASSERT_TRUE(none) << none.error().text();
  EXPECT_EQ(*none, std::nullopt);
  auto some = optional_in_outer("outer:\n  zone: !!null null\n", {});
  ASSERT_TRUE(some) << some.error().text();
  EXPECT_EQ(*some, std::nullopt);
  auto text = optional_in_outer("outer:\n  zone: 'x'\n", {});
  ASSERT_TRUE(text) << text.error().text();
  EXPECT_EQ(*text, "x");
  // A non-null scalar tagged !!null: the error names the value's own place and path, not the
  // enclosing mapping's.
  auto refused = optional_in_outer("outer:\n  zone: !!null x\n", {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "outer.zone: invalid value: string \"x\", expected null at line 2 column 9");
  auto tracked = optional_in_outer("outer:\n  zone: !!null x\n", ReadOptions{true});
  ASSERT_FALSE(tracked);
  EXPECT_EQ(tracked.error().tracked_text(),
            "outer.zone: outer.zone: invalid value: string \"x\", expected null at line 2 column 9");
}

TEST(Limits, NestingBeyond128Fails) {
  std::string deep(128, '[');
  deep += std::string(128, ']');
  EXPECT_TRUE(content(deep));
  std::string deeper(129, '[');
  deeper += std::string(129, ']');
  EXPECT_EQ(error_text(deeper), "recursion limit exceeded at line 1 column 129");
  // Far beyond any budget: the same error, quickly, also where the deep value would be skipped.
  std::string huge(200000, '[');
  EXPECT_EQ(error_text(huge), "recursion limit exceeded at line 1 column 129");
  auto skipped = read_document("a: 1\nb: " + huge, ReadOptions{}, [](Cursor& c) -> Status {
    return c.map("a map", [](MapAccess& m) -> Status {
      while (true) {
        KVT_TRY_ASSIGN(more, m.next());
        if (!more) return {};
        if (auto k = m.key(); !k) return fail(std::move(k.error()));
        if (auto s = m.skip_value(); !s) return s;
      }
    });
  });
  ASSERT_FALSE(skipped);
  EXPECT_EQ(skipped.error().text(), "recursion limit exceeded at line 2 column 259");
}

TEST(Limits, AliasBombsHitTheRepetitionBudget) {
  std::string bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  char prev = 'a';
  for (char name = 'b'; name <= 'j'; ++name) {
    bomb += std::string(1, name) + ": &" + name + " [";
    for (int i = 0; i < 10; ++i) bomb += std::string(i ? ", *" : "*") + prev;
    bomb += "]\n";
    prev = name;
  }
  EXPECT_EQ(error_text(bomb), "repetition limit exceeded");
}

// One anchored mapping of `fields` entries named by `aliases` aliases: linear in size, but each
// alias replays the whole mapping.
std::string wide_alias_document(int fields, int aliases) {
  std::string text = "base: &s\n";
  for (int i = 0; i < fields; ++i) text += "  f" + std::to_string(i) + ": {t: string}\n";
  text += "uses:\n";
  for (int i = 0; i < aliases; ++i) text += "  - *s\n";
  return text;
}

TEST(Limits, ReplayedEventsCountAgainstTheRepetitionBudget) {
  const ReadOptions settings[] = {ReadOptions::manifest(), ReadOptions::key_path(), ReadOptions::models_file(),
                                  ReadOptions::models_file_key_path()};
  for (const ReadOptions& options : settings) {
    SCOPED_TRACE(options.track_path * 2 + options.no_document_is_eof);
    auto refused = content(wide_alias_document(2000, 2000), options);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "repetition limit exceeded");
    // Reuse that replays less than a hundred times the document's own size, and builds less than
    // what any document may build, still reads.
    EXPECT_EQ(error_text(wide_alias_document(50, 40), options), "<ok>");
    EXPECT_EQ(error_text(wide_alias_document(1, 1000), options), "<ok>");
  }
}

TEST(Limits, SkippedValuesNestWithinTheLimitInTheSchemasSettings) {
  // A root mapping whose values are all skipped: 127 levels under it make the 128 allowed.
  auto skip_values = [](Cursor& c) {
    return c.map("a map", [](MapAccess& m) -> Status {
      while (true) {
        KVT_TRY_ASSIGN(more, m.next());
        if (!more) return {};
        KVT_TRY(m.key());
        KVT_TRY(m.skip_value());
      }
    });
  };
  auto outcome = [&](int levels, const ReadOptions& options) {
    std::string text = "k: " + std::string(levels, '[') + std::string(levels, ']') + "\n";
    auto r = read_document(text, options, skip_values);
    return r ? std::string("<ok>") : r.error().text();
  };
  for (const ReadOptions& options : {ReadOptions::manifest(), ReadOptions::models_file_key_path()}) {
    EXPECT_EQ(outcome(127, options), "<ok>");
    EXPECT_EQ(outcome(128, options), "recursion limit exceeded at line 1 column 131");
  }
  // Elsewhere a skipped value nests as deep as parsing goes.
  EXPECT_EQ(outcome(200, ReadOptions{}), "<ok>");
}

// Follows every alias one jump at a time, as a direct reader does, each jump counted on its own.
Status follow_every_alias(Cursor& c) {
  return c.node([](const Event& e, Cursor& nc) -> Status {
    if (e.kind == EventKind::SequenceStart) {
      return nc.visit_sequence(e, [](SeqAccess& s) -> Status {
        while (true) {
          KVT_TRY_ASSIGN(more, s.next());
          if (!more) return {};
          KVT_TRY(s.element(&follow_every_alias));
        }
      });
    }
    if (e.kind == EventKind::MappingStart) {
      return nc.visit_mapping(e, [](MapAccess& m) -> Status {
        while (true) {
          KVT_TRY_ASSIGN(more, m.next());
          if (!more) return {};
          KVT_TRY(m.key());
          KVT_TRY(m.value(&follow_every_alias));
        }
      });
    }
    return {};
  });
}

ReplayCost replayed_by(std::string_view text, bool buffered) {
  Loader loader(text);
  std::optional<Document> doc = loader.next_document();
  ReadState state{.doc = &*doc};
  std::size_t pos = 0;
  PathFrame root;
  Cursor cursor(state, pos, &root);
  bool read = buffered ? cursor.read_content().has_value() : follow_every_alias(cursor).has_value();
  EXPECT_TRUE(read) << text;
  return state.replayed;
}

TEST(Limits, BufferedContentCountsWhatFollowingEachAliasCounts) {
  // Buffered content counts its replays up front, from sums made as anchored nodes are parsed:
  // the same events and bytes as following the aliases one by one.
  const std::string_view documents[] = {
      "a: &a [x, yy]\nb: [*a, *a]\n",
      "a: &a {k: &b [1, 22], l: *b}\nc: [*a, *b, *a]\n",
      "a: &s some text\nb: *s\nc: [*s, {*s: *s}]\n",
      "a: &a [x]\nb: &b [*a, *a, *a]\nc: &c [*b, {k: *b}]\nd: [*c, *a, *c]\n",
  };
  for (std::string_view text : documents) {
    ReplayCost direct = replayed_by(text, false);
    ReplayCost buffered = replayed_by(text, true);
    EXPECT_GT(direct.events, 0u) << text;
    EXPECT_EQ(buffered.events, direct.events) << text;
    EXPECT_EQ(buffered.bytes, direct.bytes) << text;
  }
}

TEST(Limits, ReplayedTextCountsAgainstTheRepetitionBudget) {
  // A short alias of a long scalar: the text it copies counts, at most 100 bytes per byte of input.
  auto document = [](int aliases) {
    std::string text = "a: &s " + std::string(1000, 'x') + "\nb: [";
    for (int i = 0; i < aliases; ++i) text += i ? ", *s" : "*s";
    return text + "]\n";
  };
  int accepted = 1;
  while ((accepted + 1) * 1000 <= 100 * static_cast<int>(document(accepted + 1).size())) ++accepted;
  EXPECT_EQ(error_text(document(accepted)), "<ok>");
  EXPECT_EQ(error_text(document(accepted + 1)), "repetition limit exceeded");
}

// Reading follows the parse: what it needs again must outlive the events and text it moves past.
TEST(Streaming, AnchorsFarBackReplayWhole) {
  // An anchored node, then thousands of events (and released collections) before its aliases.
  std::string text = "base: &b {name: first, tags: [x, 'y z', {deep: !!str 1}]}\nfiller:\n";
  for (int i = 0; i < 3000; ++i) text += "  - {k" + std::to_string(i) + ": [v, w]}\n";
  text += "again: *b\nnested: {inner: *b, list: [*b, *b]}\n";
  auto c = content(text);
  ASSERT_TRUE(c) << c.error().text();
  const Content& base = c->value(0);
  EXPECT_EQ(base.map_size(), 2u);
  EXPECT_EQ(c->value(1).items().size(), 3000u);
  EXPECT_EQ(c->value(1).items()[2999], Content::map({Content::string("k2999"),
                                                     Content::seq({Content::string("v"), Content::string("w")})}));
  EXPECT_EQ(c->value(2), base);
  EXPECT_EQ(c->value(3).value(0), base);
  EXPECT_EQ(c->value(3).value(1), Content::seq({base, base}));
}

TEST(Streaming, PathsAndPlacesAfterManyCollectionsAreRead) {
  struct Case {
    std::string_view what;
    std::string tail;  // appended after a long run of mappings under "a_rather_long_key_name"
    std::string_view expected;
    std::string_view tracked_path;  // put in front in the path-tracking setting
  };
  std::string run = "a_rather_long_key_name:\n";
  for (int i = 0; i < 2000; ++i) run += "  - {key: value number " + std::to_string(i) + ", more: [1, 2, 3]}\n";
  const Case cases[] = {
      // The key of the sequence being read names the failure 2000 elements later.
      {"typed failure", "  - !x 1\n",
       "a_rather_long_key_name[2000]: untagged and internally tagged enums do not support enum input at line 2002 column 5",
       "a_rather_long_key_name[2000]: "},
      // Inside element 2000, which was begun.
      {"syntax failure", "  - [1\n",
       "did not find expected ',' or ']' at line 2003 column 1, while parsing a flow sequence at line 2002 column 5",
       "a_rather_long_key_name[2000]: "},
      // Looking for element 2000, which never begins.
      {"unknown anchor", "  - *nope\n", "unknown anchor at line 2002 column 5", "a_rather_long_key_name: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_text(run + c.tail), c.expected);
    EXPECT_EQ(error_text(run + c.tail, ReadOptions{true}), std::string(c.tracked_path) + std::string(c.expected));
  }
}

TEST(Streaming, KeysHeldWhileLongValuesAreReadStayIntact) {
  // Direct reading keeps views of keys while their values are read: each value here is long
  // enough to release the text of its own collections several times over.
  std::string text;
  for (int k = 0; k < 50; ++k) {
    text += "key_number_" + std::to_string(k) + "_with_some_length:\n";
    for (int i = 0; i < 40; ++i) text += "  - {a: '" + std::string(40, static_cast<char>('a' + i % 26)) + "', b: [x, y]}\n";
  }
  std::vector<std::string> keys;
  auto read = read_document(text, ReadOptions{}, [&](Cursor& c) -> Status {
    return c.map("a map", [&](MapAccess& m) -> Status {
      while (true) {
        KVT_TRY_ASSIGN(more, m.next());
        if (!more) return {};
        KVT_TRY_ASSIGN(key, m.key());
        KVT_TRY(m.value([](Cursor& v) -> Status { return v.skip(); }));
        keys.emplace_back(key);  // the view, after its value was read
      }
    });
  });
  ASSERT_TRUE(read) << read.error().text();
  ASSERT_EQ(keys.size(), 50u);
  EXPECT_EQ(keys[0], "key_number_0_with_some_length");
  EXPECT_EQ(keys[49], "key_number_49_with_some_length");
}

TEST(Documents, EmptyStreams) {
  auto none = content("");
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, Content::none());
  EXPECT_EQ(error_text("# only a comment\n", ReadOptions{false, true}), "EOF while parsing a value");
  // A document marker alone is one empty document, not an empty stream.
  auto marker = content("---\n", ReadOptions{false, true});
  ASSERT_TRUE(marker);
  EXPECT_EQ(*marker, Content::unit());
}

TEST(Paths, PlainAndTrackedFormats) {
  PathFrame root;
  PathFrame a{PathFrame::Kind::Key, &root, "a"};
  PathFrame i{PathFrame::Kind::Index, &a, {}, 2};
  PathFrame alias{PathFrame::Kind::Alias, &i};
  PathFrame b{PathFrame::Kind::Key, &alias, "b"};
  PathFrame unknown{PathFrame::Kind::Unknown, &b};
  EXPECT_EQ(plain_path(&root), ".");
  EXPECT_EQ(plain_path(&unknown), "a[2].b.?");
  EXPECT_EQ(format_key_path(tracked_path(&unknown)), "a[2].b.?");
  EXPECT_EQ(format_key_path(tracked_path(&root)), ".");
  PathFrame top{PathFrame::Kind::Index, &root, {}, 0};
  EXPECT_EQ(plain_path(&top), ".[0]");
  EXPECT_EQ(format_key_path(tracked_path(&top)), "[0]");
}

}  // namespace

namespace {

int g_checks_asked = 0;

std::size_t events_read(Document& doc) {
  std::size_t n = 0;
  while (doc.at(n) != nullptr) ++n;
  return n;
}

}  // namespace

// The parse asks the interrupt check every few thousand events; a stop ends the document with
// "interrupted", and a loader without a check (programs that install none) never stops.
TEST(Interrupt, StopEndsTheParseWithItsOwnError) {
  std::string text = "[";
  for (int i = 0; i < 100'000; ++i) text += "0,";
  text += "0]";
  g_checks_asked = 0;
  Loader stopped(text, [] { return ++g_checks_asked == 3; });
  std::optional<Document> doc = stopped.next_document();
  ASSERT_TRUE(doc);
  EXPECT_LT(events_read(*doc), 100'000u);
  ASSERT_TRUE(doc->error());
  EXPECT_EQ(doc->error()->kind(), Error::Kind::Interrupted);
  EXPECT_EQ(doc->error()->text(), "interrupted");
  EXPECT_EQ(g_checks_asked, 3);

  Loader unchecked(text, nullptr);
  std::optional<Document> whole = unchecked.next_document();
  ASSERT_TRUE(whole);
  EXPECT_EQ(events_read(*whole), 100'003u);  // the sequence's start and end, and its items
  EXPECT_FALSE(whole->error());
}
