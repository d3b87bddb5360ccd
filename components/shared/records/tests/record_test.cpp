/*
 * Checks reading records from YAML, writing them back, and reading them from buffered content.
 * Direct reading goes from the text to the record; buffered reading first builds a Content tree
 * and is stricter, since its scalars already have a type. The tests pin down exact error texts,
 * including paths and places, in a plain and a tracked form. Further tests cover optionals kept on
 * the heap, the three kinds of tagging for unions, flattened members, checks after a read, and the
 * ordered map that records use.
 */
#include <gtest/gtest.h>

#include "test_records.hpp"

namespace {

using namespace kvt;
using namespace test_records;

// Returns "<ok>" or the error text. The flag both turns tracking on for the read and selects the
// tracked form of the message, so the two belong together.
template <class T>
std::string read_error(std::string_view text, bool tracked = false) {
  auto r = records::read_yaml<T>(text, yaml::ReadOptions{tracked});
  if (r) return "<ok>";
  return tracked ? r.error().tracked_text() : r.error().text();
}

TEST(DirectReading, ReadsADocument) {
  // Covers several conversions at once: the unquoted 1 and 12 are taken as text because the
  // members are strings, 0x10 gives 16, TRUE gives true, the tag !random alone names an
  // enumeration value, and the unknown key "other" is skipped with its nested content.
  auto r = records::read_yaml<Models>(
      "api-version: 1\n"
      "models:\n"
      "- name: orders\n"
      "  attributes:\n"
      "    id: {data-type: int64, relates-to: [a]}\n"
      "    note:\n"
      "      data-type: string\n"
      "      description: 12\n"
      "    id: {data-type: string}\n"
      "  sampling: {method: !random , limit: 0x10, other: [1, {x: y}]}\n"
      "  metadata: {deprecated: TRUE}\n");
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(r->api_version, "1");
  ASSERT_EQ(r->models.size(), 1u);
  const Model& m = r->models[0];
  // The key id occurs twice but counts once, so two entries remain.
  ASSERT_EQ(m.attributes.size(), 2u);
  EXPECT_EQ(m.attributes.entries()[0].first, "id");
  EXPECT_EQ(m.attributes.entries()[0].second.data_type, "string");  // the later value at the first place
  EXPECT_EQ(m.attributes.entries()[1].second.description, "12");
  EXPECT_EQ(m.sampling, (Sampling{16, Method::Random}));
  EXPECT_EQ(m.metadata, (Flags{std::nullopt, true}));
}

TEST(DirectReading, MessagesPathsAndPlaces) {
  // One input with the message expected from an ordinary read and from a tracked read. The tracked
  // text puts its own path in front of the complete plain message, which is why a path can appear
  // twice.
  struct Case {
    std::string_view text;
    std::string_view plain;
    std::string_view tracked;
  };
  const Case cases[] = {
      {"", "missing field `api-version`", "missing field `api-version`"},
      {"api-version: 1\n", "missing field `models`", "missing field `models`"},
      {"- 1\n", "invalid type: sequence, expected struct Models", "invalid type: sequence, expected struct Models"},
      {"~", "invalid type: unit value, expected struct Models", "invalid type: unit value, expected struct Models"},
      {"api-version: 1\nversion: 2\n", "unknown field `version`, expected `api-version` or `models` at line 2 column 1",
       "version: unknown field `version`, expected `api-version` or `models` at line 2 column 1"},
      {"api-version: 1\napi-version: 2\n", "duplicate field `api-version`", "duplicate field `api-version`"},
      {"api-version: [1]\n", "api-version: invalid type: sequence, expected a string at line 1 column 14",
       "api-version: api-version: invalid type: sequence, expected a string at line 1 column 14"},
      {"models: ~\n", "models: invalid type: unit value, expected a sequence at line 1 column 9",
       "models: models: invalid type: unit value, expected a sequence at line 1 column 9"},
      {"[a]: 1\n", "invalid type: sequence, expected field identifier", "invalid type: sequence, expected field identifier"},
      {"api-version: 1\nmodels:\n- name: a\n  attributes: {}\n- attributes:\n    id: {nme: x}\n",
       "models[1].attributes.id: unknown field `nme`, expected one of `data-type`, `description`, `relates-to` at line 6 column 10",
       "models[1].attributes.id.nme: models[1].attributes.id: unknown field `nme`, expected one of `data-type`, "
       "`description`, `relates-to` at line 6 column 10"},
      {"api-version: 1\nmodels:\n- name: a\n  attributes:\n    id:\n      description: x\n",
       "models[0].attributes.id: missing field `data-type` at line 6 column 7",
       "models[0].attributes.id: models[0].attributes.id: missing field `data-type` at line 6 column 7"},
      {"api-version: 1\nmodels:\n- name: a\n  attributes: {}\n  sampling: {method: Head}\n",
       "models[0].sampling.method: unknown variant `Head`, expected one of `disabled`, `head`, `random` at line 5 column 22",
       "models[0].sampling.method: models[0].sampling.method: unknown variant `Head`, expected one of `disabled`, "
       "`head`, `random` at line 5 column 22"},
      {"api-version: 1\nmodels:\n- name: a\n  attributes: {}\n  sampling: {method: !random yes}\n",
       "models[0].sampling.method: invalid value: string \"yes\", expected null at line 5 column 22",
       "models[0].sampling.method.random: models[0].sampling.method: invalid value: string \"yes\", expected null at "
       "line 5 column 22"},
      {"api-version: 1\nmodels:\n- name: a\n  attributes: {}\n  sampling: {method: [x]}\n",
       "models[0].sampling.method: invalid type: sequence, expected a YAML tag starting with '!' at line 5 column 22",
       "models[0].sampling.method: models[0].sampling.method: invalid type: sequence, expected a YAML tag starting "
       "with '!' at line 5 column 22"},
      {"api-version: 1\nmodels:\n- name: a\n  attributes: {}\n  sampling: {method: head, limit: -1}\n",
       "models[0].sampling.limit: invalid type: integer `-1`, expected u64 at line 5 column 35",
       "models[0].sampling.limit: models[0].sampling.limit: invalid type: integer `-1`, expected u64 at line 5 column 35"},
      {"api-version: 1\nmodels:\n- name: a\n  attributes: {}\n  metadata: {deprecated: yes}\n",
       "models[0].metadata.deprecated: invalid type: string \"yes\", expected a boolean at line 5 column 26",
       "models[0].metadata.deprecated: models[0].metadata.deprecated: invalid type: string \"yes\", expected a boolean "
       "at line 5 column 26"},
      {"api-version: 1\nmodels: [x]\nmore: 1\n---\n", "models[0]: invalid type: string \"x\", expected struct Model at line 2 column 10",
       "models[0]: models[0]: invalid type: string \"x\", expected struct Model at line 2 column 10"},
      {"api-version: 1\nmodels: []\n---\n", "deserializing from YAML containing more than one document is not supported",
       "deserializing from YAML containing more than one document is not supported"},
  };
  for (const Case& c : cases) {
    // Each input is read twice, so that tracking is shown to change the message's prefix and not
    // the failure found.
    EXPECT_EQ(read_error<Models>(c.text), c.plain) << c.text;
    EXPECT_EQ(read_error<Models>(c.text, true), c.tracked) << c.text;
  }
}

TEST(DirectReading, NullsAndEmptyValues) {
  // A null for the optional description means unset, and the empty value of relates-to gives an
  // empty list.
  auto a = records::read_yaml<Attribute>("data-type: x\ndescription: ~\nrelates-to:\n");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->description, std::nullopt);
  EXPECT_TRUE(a->relates_to.empty());
  auto quoted = records::read_yaml<Attribute>("data-type: x\ndescription: 'null'\n");
  ASSERT_TRUE(quoted);
  // The quotes make it text: 'null' is the four-letter string and not a missing value.
  EXPECT_EQ(quoted->description, "null");
  // A first null still counts as given.
  EXPECT_EQ(read_error<Attribute>("data-type: x\ndescription: ~\ndescription: y\n"), "duplicate field `description`");
  // limit is given and method is not; method has no default, so the read fails.
  EXPECT_EQ(read_error<Sampling>("limit: 5\n"), "missing field `method`");
}

TEST(Writing, RoundTripsThroughYaml) {
  // The description has a line break but none at the end, sampling is complete, and metadata is
  // present with both of its members unset. Each of these shows in a different way in the text
  // below.
  Models doc{"1", {Model{{}, "multi\nline", "orders", Sampling{100, Method::Head}, Flags{}}}};
  // b goes in before a, so the expected text shows that the map keeps insertion order and does not
  // sort.
  doc.models[0].attributes.insert_or_assign("b", Attribute{"int64", std::nullopt, {}});
  doc.models[0].attributes.insert_or_assign("a", Attribute{"string", "é", {"x"}});
  auto text = records::to_yaml(doc);
  ASSERT_TRUE(text);
  // The version is quoted because a plain 1 would be a number. The block style "|-" keeps the
  // inner line break and adds none at the end. Unset optionals and empty lists are omitted, but
  // metadata is set, though empty, and is written as {}.
  EXPECT_EQ(*text,
            "api-version: '1'\n"
            "models:\n"
            "- attributes:\n"
            "    b:\n"
            "      data-type: int64\n"
            "    a:\n"
            "      data-type: string\n"
            "      description: é\n"
            "      relates-to:\n"
            "      - x\n"
            "  description: |-\n"
            "    multi\n"
            "    line\n"
            "  name: orders\n"
            "  sampling:\n"
            "    limit: 100\n"
            "    method: head\n"
            "  metadata: {}\n");
  auto back = records::read_yaml<Models>(*text);
  ASSERT_TRUE(back) << back.error().text();
  // The round trip must restore everything, including the omitted members, which come back as
  // unset or empty.
  EXPECT_EQ(*back, doc);
}

// A member kept on the heap is an optional like any other: the same values, failures, places and
// written forms, directly, from buffered content and after a copy.
TEST(BoxedOptionals, ReadAndWriteAsInlineOnes) {
  // The inputs mix absent, null, empty and filled members with wrong types, a repeated key and an
  // unknown key. An empty string for note is a value and must stay distinct from null.
  const std::string_view texts[] = {
      "",
      "flags: ~\nnote: ~\n",
      "flags: {deprecated: true}\nnote: ''\n",
      "flags: {}\nnote: x\n",
      "flags: {deprecated: yes}\n",
      "flags: [1]\n",
      "note: [x]\n",
      "flags: ~\nflags: {}\n",
      "other: 1\n",
  };
  // Parses the text into a Content tree without any record type, so both record types can then be
  // read from the same buffered input.
  auto content_of = [](std::string_view text) {
    return yaml::read_document(text, {}, [](yaml::Cursor& c) { return c.read_content(); });
  };
  for (std::string_view text : texts) {
    for (bool tracked : {false, true}) {
      auto in = records::read_yaml<InlineOptionals>(text, yaml::ReadOptions{tracked});
      auto boxed = records::read_yaml<BoxedOptionals>(text, yaml::ReadOptions{tracked});
      // Has to stop the test on a mismatch, because the lines below use the error or the value of
      // both results after looking at one.
      ASSERT_EQ(in.has_value(), boxed.has_value()) << text;
      if (!in) {
        EXPECT_EQ(boxed.error().text(), in.error().text()) << text;
        EXPECT_EQ(boxed.error().tracked_text(), in.error().tracked_text()) << text;
        continue;
      }
      EXPECT_EQ(boxed->flags.has_value(), in->flags.has_value()) << text;
      // The values are compared only when present, since an empty optional must not be
      // dereferenced; the line above has already shown that both agree on presence.
      if (in->flags) {
        EXPECT_EQ(*boxed->flags, *in->flags) << text;
      }
      // The heap-kept member is converted so that it can be compared with the inline
      // std::optional, presence and text together.
      EXPECT_EQ(boxed->note.to_optional(), in->note) << text;
      auto written = records::to_yaml(*boxed);
      ASSERT_TRUE(written) << text;
      EXPECT_EQ(*written, *records::to_yaml(*in)) << text;
      BoxedOptionals copy = *boxed;
      EXPECT_EQ(copy, *boxed) << text;
    }
    // The parse into content succeeds for every input, even those with wrong types or repeated
    // keys; such failures belong to the read into the record that follows.
    auto content = content_of(text);
    ASSERT_TRUE(content) << text;
    auto in = records::Schema<InlineOptionals>::read_buffered(*content);
    auto boxed = records::Schema<BoxedOptionals>::read_buffered(*content);
    ASSERT_EQ(in.has_value(), boxed.has_value()) << text;
    if (!in) {
      EXPECT_EQ(boxed.error().text(), in.error().text()) << text;
    }
  }
  // A copy owns its own value.
  BoxedOptionals a;
  a.flags = Flags{true, std::nullopt};
  BoxedOptionals b = a;
  // Changes the copy through its own pointer-like access. If both shared one value, a would change
  // as well and the two checks below would fail.
  b.flags->deprecated = true;
  EXPECT_NE(a, b);
  EXPECT_EQ(a.flags->deprecated, std::nullopt);
}

TEST(BufferedReading, MapsSequencesAndTypedScalars) {
  auto content = yaml::read_document("{method: head, limit: 3}", {}, [](yaml::Cursor& c) { return c.read_content(); });
  ASSERT_TRUE(content);
  auto s = records::Schema<Sampling>::read_buffered(*content);
  ASSERT_TRUE(s);
  EXPECT_EQ(*s, (Sampling{3, Method::Head}));

  // A record can also be given as a sequence, its fields by position: the null goes to limit and
  // random to method.
  auto seq = yaml::read_document("[~, random]", {}, [](yaml::Cursor& c) { return c.read_content(); });
  ASSERT_TRUE(seq);
  auto from_seq = records::Schema<Sampling>::read_buffered(*seq);
  ASSERT_TRUE(from_seq);
  EXPECT_EQ(*from_seq, (Sampling{std::nullopt, Method::Random}));

  // One element is too few for the two fields. The missing position is an error here, and the
  // message states the length found.
  auto short_seq = records::Schema<Sampling>::read_buffered(yaml::Content::seq({yaml::Content::unit()}));
  ASSERT_FALSE(short_seq);
  EXPECT_EQ(short_seq.error().text(), "invalid length 1, expected struct Sampling with 2 elements");

  // Buffered text is typed: a plain number is not a string.
  auto attr = records::Schema<Attribute>::read_buffered(
      yaml::Content::map({yaml::Content::string("data-type"), yaml::Content::u64(7)}));
  ASSERT_FALSE(attr);
  EXPECT_EQ(attr.error().text(), "invalid type: integer `7`, expected a string");
}

TEST(BufferedReading, PositionsAndBytesAsIdentifiers) {
  using yaml::Content;
  // Builds a map with one entry whose value is "head", so a read succeeds when the key leads to
  // method.
  auto read = [](Content key) {
    return records::Schema<Sampling>::read_buffered(Content::map({std::move(key), Content::string("head")}));
  };
  // Positions are unsigned integers of 8 or 64 bits; Python values give the other widths too.
  EXPECT_TRUE(read(Content::unsigned_integer(1, 8)));
  // Position 1 is method, because limit is position 0.
  EXPECT_TRUE(read(Content::u64(1)));
  EXPECT_EQ(read(Content::unsigned_integer(1, 16)).error().text(), "invalid type: integer `1`, expected field identifier");
  EXPECT_EQ(read(Content::unsigned_integer(1, 32)).error().text(), "invalid type: integer `1`, expected field identifier");
  // The same number 1 is refused when it is signed, even at a width of 8 bits.
  EXPECT_EQ(read(Content::signed_integer(1, 8)).error().text(), "invalid type: integer `1`, expected field identifier");
  // Bytes name a field like text; as a value they are text when they are UTF-8.
  EXPECT_TRUE(read(Content::bytes("method")));
  // The two bytes C3 A9 are the UTF-8 form of é, so this is valid text.
  auto text = records::Schema<std::string>::read_buffered(Content::bytes("caf\xC3\xA9"));
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "caf\xC3\xA9");
  // The byte FF cannot occur in UTF-8, so the value is refused rather than altered.
  EXPECT_EQ(records::Schema<std::string>::read_buffered(Content::bytes("\xFF")).error().text(),
            "invalid value: byte array, expected a string");
  // A width is part of the value.
  EXPECT_NE(Content::unsigned_integer(1, 8), Content::u64(1));
}

// The variant is named by a YAML tag in front of its value, or by its bare name if it carries
// none. None is alternative 0, Named is 1 and Sampled is 2.
TEST(Unions, ExternallyTagged) {
  auto unit = records::read_yaml<Shape>("None");
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->index(), 0u);
  auto named = records::read_yaml<Shape>("!Named abc");
  ASSERT_TRUE(named);
  EXPECT_EQ(std::get<1>(*named), "abc");
  auto sampled = records::read_yaml<Shape>("!Sampled {method: head}");
  ASSERT_TRUE(sampled);
  EXPECT_EQ(std::get<2>(*sampled), (Sampling{std::nullopt, Method::Head}));
  // Named needs a value, so the bare name is a known variant in the wrong form; the next case has
  // a name that is not known at all.
  EXPECT_EQ(read_error<Shape>("Named"), "invalid type: unit variant, expected newtype variant");
  EXPECT_EQ(read_error<Shape>("Other"), "unknown variant `Other`, expected one of `None`, `Named`, `Sampled`");
  // The form with the name as the single key of a map is not accepted from YAML.
  EXPECT_EQ(read_error<Shape>("{Named: x}"), "invalid type: map, expected a YAML tag starting with '!'");
  // Covers a variant without a value, one with a scalar and one with a record, since each is
  // written in its own way.
  for (const Shape& v : {Shape(std::monostate{}), Shape(std::string("x y")), Shape(Sampling{3, Method::Random})}) {
    auto text = records::to_yaml(v);
    ASSERT_TRUE(text);
    auto back = records::read_yaml<Shape>(*text);
    ASSERT_TRUE(back) << *text << back.error().text();
    // The casts compare the underlying variants, that is, the alternative held and its value.
    EXPECT_EQ(static_cast<const Shape::variant&>(*back), static_cast<const Shape::variant&>(v)) << *text;
  }
  // A record's mapping begins on the line after the tag.
  EXPECT_EQ(*records::to_yaml(Shape(Sampling{3, Method::Random})), "!Sampled\nlimit: 3\nmethod: random\n");
}

// The variant is named by the entry "kind" among the record's own entries. Its place in the map
// does not matter: the second element has it last. In sequence form the tag is the first element
// and the fields follow by position.
TEST(Unions, InternallyTagged) {
  auto r = records::read_yaml<std::vector<Relation>>(
      "- {kind: Attribute, data-type: x}\n- {deprecated: true, kind: Flags}\n- kind: Nothing\n- [Flags, true, ~]\n");
  ASSERT_TRUE(r) << r.error().text();
  ASSERT_EQ(r->size(), 4u);
  EXPECT_EQ(std::get<1>((*r)[0]).data_type, "x");
  EXPECT_EQ(std::get<0>((*r)[1]).deprecated, true);
  EXPECT_EQ((*r)[2].index(), 2u);
  // After the tag Flags, true goes to document_collection and the null to deprecated.
  EXPECT_EQ(std::get<0>((*r)[3]).document_collection, true);
  struct Case {
    std::string_view text;
    std::string_view plain;
    std::string_view tracked;
  };
  // Failures in finding the tag are placed at the element or at the tag's value: in "- {kind:
  // Other}" the name starts at column 10. Failures within the chosen variant carry no place, and
  // just the tracked form still tells the element.
  const Case cases[] = {
      {"- {data-type: x}\n", ".[0]: missing field `kind` at line 1 column 3", "[0]: .[0]: missing field `kind` at line 1 column 3"},
      {"- {kind: Other}\n", ".[0].kind: unknown variant `Other`, expected one of `Flags`, `Attribute`, `Nothing` at line 1 column 10",
       "[0].kind: .[0].kind: unknown variant `Other`, expected one of `Flags`, `Attribute`, `Nothing` at line 1 column 10"},
      // The variant reads buffered content after the node: the enclosing node places the failure.
      {"- {kind: Attribute}\n", "missing field `data-type`", "[0]: missing field `data-type`"},
      {"- {kind: Flags, deprecated: 1}\n", "invalid type: integer `1`, expected a boolean",
       "[0]: invalid type: integer `1`, expected a boolean"},
      {"- x\n", ".[0]: invalid type: string \"x\", expected internally tagged enum Relation at line 1 column 3",
       "[0]: .[0]: invalid type: string \"x\", expected internally tagged enum Relation at line 1 column 3"},
      {"- {kind: Flags, kind: Flags}\n", ".[0]: duplicate field `kind` at line 1 column 3",
       "[0]: .[0]: duplicate field `kind` at line 1 column 3"},
  };
  for (const Case& c : cases) {
    auto plain = records::read_yaml<std::vector<Relation>>(c.text);
    ASSERT_FALSE(plain) << c.text;
    EXPECT_EQ(plain.error().text(), c.plain) << c.text;
    auto tracked = records::read_yaml<std::vector<Relation>>(c.text, yaml::ReadOptions{true});
    EXPECT_EQ(tracked.error().tracked_text(), c.tracked) << c.text;
  }
  auto text = records::to_yaml(Relation(Attribute{"int64", "d", {}}));
  ASSERT_TRUE(text);
  // The tag is written first, followed by the variant's own fields in the same mapping.
  EXPECT_EQ(*text, "kind: Attribute\ndata-type: int64\ndescription: d\n");
}

// No tag exists, so the value is offered to each variant in turn: text fits the string, which is
// alternative 0, and a map fits the record, which is alternative 1.
TEST(Unions, UntaggedTriesVariantsInOrder) {
  auto text = records::read_yaml<Compute>("svc");
  ASSERT_TRUE(text);
  EXPECT_EQ(std::get<0>(*text), "svc");
  auto rec = records::read_yaml<Compute>("{method: head}");
  ASSERT_TRUE(rec);
  EXPECT_EQ(std::get<1>(*rec).method, Method::Head);
  // A plain number is buffered as a number: no variant takes it.
  EXPECT_EQ(read_error<Compute>("12"), "data did not match any variant of untagged enum Compute");
  // Even as an element of a list the failure carries neither a path nor a place.
  EXPECT_EQ(read_error<std::vector<Compute>>("- 12\n"), "data did not match any variant of untagged enum Compute");
}

TEST(Collect, UnknownEntriesFillTheFlattenedMember) {
  // default belongs to a named field; a and b are unknown and are collected. The repeated b takes
  // the later value but keeps its first position.
  auto r = records::read_yaml<Instructions>("b: one\ndefault: d\na: two\nb: three\n");
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(r->default_text, "d");
  ASSERT_EQ(r->pairs.size(), 2u);
  EXPECT_EQ(r->pairs.entries()[0], (std::pair<std::string, std::string>{"b", "three"}));
  auto text = records::to_yaml(*r);
  ASSERT_TRUE(text);
  // The collected entries are written beside the named field, without a key around them, and after
  // it.
  EXPECT_EQ(*text, "default: d\nb: three\na: two\n");
  // Collected values are buffered: a plain number is no text; the record's node places the failure.
  EXPECT_EQ(read_error<std::vector<Instructions>>("- x: 7\n"), ".[0]: invalid type: integer `7`, expected a string at line 1 column 3");
  // A named field is read directly, so here the failure is placed at the value itself, at column
  // 10, and not at the start of the record.
  EXPECT_EQ(read_error<Instructions>("default: [x]\n"), "default: invalid type: sequence, expected a string at line 1 column 10");
}

TEST(DirectReading, ChecksAfterTheReadBelongToTheEnclosingNode) {
  using test_records::Document;
  // The unquoted 1 reads as the text "1", which has no dot. At the document root there is no
  // enclosing node, so the message has no place.
  EXPECT_EQ(read_error<Document>("name: x\nversion: 1\n"), "version must contain a dot");
  // The tracked form names the field that the check is about, although the plain form does not.
  EXPECT_EQ(read_error<Document>("name: x\nversion: 1\n", true), "version: version must contain a dot");
  // The skipped value of "other" looks like a document with a bad version, yet it is never
  // checked, because unknown entries are not read as records.
  EXPECT_EQ(read_error<Document>("other:\n  name: x\n  version: 1\nname: y\nversion: '2.0'\n"), "<ok>");
  // Inside a list the failure is placed at the start of the element, column 3, and not at the
  // version.
  EXPECT_EQ(read_error<std::vector<Document>>("- name: x\n  version: 1\n"), ".[0]: version must contain a dot at line 1 column 3");
  EXPECT_EQ(read_error<std::vector<Document>>("- name: x\n  version: 1\n", true),
            "[0].version: .[0]: version must contain a dot at line 1 column 3");
  // Keys: scalars of any style and an alias of one; a collection key is refused at its place.
  EXPECT_EQ(read_error<Document>("'name': x\n\"version\": '1.0'\n"), "<ok>");
  // The alias *k stands for the text "name", so the second entry fills that field. The unquoted
  // 1.0 is kept as written, dot included, and passes the check.
  EXPECT_EQ(read_error<Document>("k: &k name\n*k : x\nversion: 1.0\n"), "<ok>");
  EXPECT_EQ(read_error<Document>("name: x\n? {a: 1}\n: 2\n"), "invalid type: map, expected field identifier at line 2 column 3");
  EXPECT_EQ(read_error<Document>("name: x\n? {a: 1}\n: 2\n", true), "invalid type: map, expected field identifier at line 2 column 3");
}

// Maps past a few entries are hashed: lookups, replacements and removals must agree with the
// entry list at every size, also in copies, whichever way the entries were put in (an owned key,
// or a view copied into the entry as readers do).
TEST(OrderedMapIndex, AgreesWithTheEntriesAtEverySize) {
  using Put = bool (*)(records::OrderedMap<int>&, const std::string&, int);
  const std::pair<const char*, Put> puts[] = {
      {"insert_or_assign", [](records::OrderedMap<int>& m, const std::string& k, int v) { return m.insert_or_assign(k, v); }},
      {"assign", [](records::OrderedMap<int>& m, const std::string& k, int v) { return m.assign(std::string_view(k), std::move(v)); }},
  };
  for (const auto& [how, put] : puts) {
    // The sizes lie on both sides of 8 and of 16, and go on to 33 and 300, so that small maps and
    // well-filled ones are both covered.
    for (int size : {1, 8, 9, 16, 17, 33, 300}) {
      SCOPED_TRACE(std::string(how) + " " + std::to_string(size));
      records::OrderedMap<int> m;
      for (int i = 0; i < size; ++i) EXPECT_TRUE(put(m, "key" + std::to_string(i), i));
      // key0 is put a second time: the value becomes -1, while the size and the position stay as
      // they were.
      EXPECT_FALSE(put(m, "key0", -1));  // replaced in its place
      EXPECT_EQ(m.size(), static_cast<std::size_t>(size));
      EXPECT_EQ(m.begin()->first, "key0");
      EXPECT_EQ(*m.find("key0"), -1);
      // Made before the removal below, so lookups in the copy are checked against the full set of
      // entries.
      auto copy = m;
      // Starts at 1 because key0 no longer holds its number as its value.
      for (int i = 1; i < size; ++i) {
        ASSERT_NE(copy.find("key" + std::to_string(i)), nullptr) << i;
        EXPECT_EQ(*copy.find("key" + std::to_string(i)), i);
      }
      EXPECT_EQ(m.find("absent"), nullptr);
      // Returns the removed value, here the -1 from the replacement, and not the original 0.
      EXPECT_EQ(m.swap_remove("key0"), std::optional<int>(-1));
      EXPECT_EQ(m.find("key0"), nullptr);
      EXPECT_EQ(m.size(), static_cast<std::size_t>(size - 1));
      // With a single entry the map is now empty, and there is no last entry to move. With 9
      // entries, key8 moves to the front and its lookup must follow it there.
      if (size > 1) {
        // The last entry took the removed one's place and is still found.
        EXPECT_EQ(m.begin()->first, "key" + std::to_string(size - 1));
        EXPECT_EQ(*m.find("key" + std::to_string(size - 1)), size - 1);
      }
    }
  }
}

}  // namespace
