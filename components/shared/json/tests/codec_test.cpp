// Records, enumerations and unions declared as tables, read in the three modes and written back.
// The fixture mirrors a wire model: a record with required, optional and aliased fields, a nested
// record, a u32, an enumeration, plus records that refuse or collect unknown keys and two unions.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "json/json.hpp"

using namespace kvt::json;

namespace {

// The values 0, 1 and 2 are the positions of the names in EnumOf<Method>::tokens, so the two lists
// must keep the same order.
enum class Method : std::uint8_t { Disabled, Random, Head };
// An enumeration with another spelling of one member, as the YAML tables declare them.
enum class Scope : std::uint8_t { Product, Outputs };

// Nested inside Model, and also read on its own by the cases about u32 limits and enumerations.
struct Sampling {
  Method method = Method::Disabled;
  std::optional<std::uint32_t> limit;
};

struct Model {
  std::string name;
  std::optional<std::string> description;
  std::vector<std::string> fields;
  std::optional<Sampling> sampling;
};

struct Strict {
  std::string a;
  std::string b;
};

// `extra` takes the keys the table does not name, in the order they are met.
struct Open {
  std::string a;
  Object extra;
};

using Limit = std::variant<std::uint64_t, std::string>;

// Places an untagged union inside a record, next to a list of pairs, each written as a list of two
// strings.
struct Holder {
  Limit limit;
  std::vector<std::pair<std::string, std::string>> on;
};

struct Dim {
  std::optional<std::string> name;
  std::string description;
  bool pii = false;
};
// Has no fields: in JSON this alternative is nothing but its tag.
struct Pk {};
using Role = std::variant<Dim, Pk>;

// Defaulted fields before a required one, for the positional form.
struct Spaced {
  // `a` and `d` must be given while `b` and `c` may be missing, so a list can stop before, among
  // or right after the defaulted fields.
  std::string a;
  std::string b = "b";
  std::optional<std::string> c;
  std::string d;
};

// Content type of the alternative that carries no data.
struct Nothing {};
// Deriving from std::variant makes a type of its own, which can have its own UnionOf table; the
// inherited constructors let it be built like the variant.
struct Choice : std::variant<Nothing, std::string, Sampling> {
  using variant::variant;
};

}  // namespace

namespace kvt::records {

template <>
struct EnumOf<Scope> {
  static constexpr std::string_view name = "Scope";
  static constexpr std::array<std::string_view, 2> tokens{"product", "outputs"};
  // The number is a position in `tokens`: DATA_PRODUCT is read as token 0, Scope::Product, and
  // written back as "product".
  static constexpr std::array<EnumAlias, 1> aliases{{{"DATA_PRODUCT", 0}}};
};
template <>
struct EnumOf<Method> {
  static constexpr std::string_view name = "Method";
  static constexpr std::array<std::string_view, 3> tokens{"disabled", "random", "head"};
};
template <>
struct RecordOf<Sampling> {
  static constexpr std::string_view name = "SamplingEntry";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // `always_written` makes an absent limit appear as "limit":null. Spaced::c lacks it and is left
  // out of the text when it is empty.
  static constexpr auto fields = std::tuple{
      field<&Sampling::method>("method"),
      field<&Sampling::limit>("limit").optional().always_written(),
  };
};
template <>
struct RecordOf<Model> {
  static constexpr std::string_view name = "Model";
  // Keys outside the table are read past with all their content and do not come back when the
  // record is written.
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The order of this tuple is both the order of the written keys and the meaning of positions
  // when the record is given as a list. The alias "attributes" counts for reading only; the field
  // is written as "fields".
  static constexpr auto fields = std::tuple{
      field<&Model::name>("name"),
      field<&Model::description>("description").optional().always_written(),
      field<&Model::fields>("fields").alias("attributes"),
      field<&Model::sampling>("sampling").optional().always_written(),
  };
};
template <>
struct RecordOf<Strict> {
  static constexpr std::string_view name = "Strict";
  // An unlisted key ends the reading with an error that lists the accepted names, aliases among
  // them.
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // A missing `b` keeps the value the struct starts with, here the empty string.
  static constexpr auto fields = std::tuple{
      field<&Strict::a>("a").alias("alpha"),
      field<&Strict::b>("b").defaulted(),
  };
};
template <>
struct RecordOf<Open> {
  static constexpr std::string_view name = "Open";
  static constexpr UnknownKeys unknown = UnknownKeys::collect;
  // The collected keys are written where `flatten` stands, after `a`, even if they came before it
  // in the input.
  static constexpr auto fields = std::tuple{field<&Open::a>("a"), flatten<&Open::extra>()};
};
template <>
struct UnionOf<Limit> {
  static constexpr std::string_view name = "Limit";
  // The JSON holds the bare content with no variant name: 5 becomes the count and "all" the text,
  // while -1 and true fit neither.
  static constexpr Tagging tagging = Tagging::untagged;
  static constexpr auto variants = std::tuple{variant<0>("Count"), variant<1>("Text")};
};
template <>
struct RecordOf<Holder> {
  static constexpr std::string_view name = "Holder";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&Holder::limit>("limit"),
      field<&Holder::on>("on").defaulted(),
  };
};
template <>
struct RecordOf<Dim> {
  static constexpr std::string_view expecting = "struct variant Role::Dimension";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // All three have defaults, so an object needs only its tag. In the list form they follow the tag
  // in this order: ["dimension", null, "d"] sets the name to null and the description to "d".
  static constexpr auto fields = std::tuple{
      field<&Dim::name>("name").defaulted().always_written(),
      field<&Dim::description>("description").defaulted(),
      field<&Dim::pii>("pii").defaulted(),
  };
};
template <>
struct UnionOf<Role> {
  static constexpr std::string_view name = "Role";
  // The tag sits among the fields of the object. It may come after them in the input, but is
  // written first.
  static constexpr Tagging tagging = Tagging::internal;
  static constexpr std::string_view tag = "kind";
  // Makes a null inside the content read as "unit value" in messages. A null in place of the tag
  // itself is still reported as "null".
  static constexpr bool null_is_unit_value = true;
  // The numbers are the positions of the alternatives in Role: 0 is Dim and 1 is Pk. "grain" is
  // accepted for Pk but written as "primary_key".
  static constexpr auto variants = std::tuple{struct_variant<0>("dimension"), variant<1>("primary_key").alias("grain")};
};

template <>
struct RecordOf<Spaced> {
  static constexpr std::string_view name = "Spaced";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // `c` accepts an explicit null because its type is optional; for `b` a default covers only a
  // missing value, and null is an error.
  static constexpr auto fields = std::tuple{
      field<&Spaced::a>("a"),
      field<&Spaced::b>("b").defaulted(),
      field<&Spaced::c>("c").defaulted(),
      field<&Spaced::d>("d"),
  };
};
template <>
struct UnionOf<Choice> {
  static constexpr std::string_view name = "Choice";
  // With no tagging given, the variant name wraps the content: {"text":"x"}. The variant without
  // content is written as the bare string "none".
  static constexpr auto variants =
      std::tuple{variant<0>("none").alias("NONE"), variant<1>("text"), struct_variant<2>("sampling")};
};

}  // namespace kvt::records

namespace {

// Reading straight from text, from the tree of parse(), and from the tree of parse_buffered(). In
// the cases below only the first puts a line and column in its errors.
enum class Mode { text, value, buffered };

// Each tree must go to its own reader, parse() to from_value and parse_buffered() to
// from_buffered, because the two word some errors differently and treat some inputs differently.
template <class T>
Result<T> read_as(Mode mode, std::string_view text) {
  if (mode == Mode::text) return from_text<T>(text);
  auto tree = mode == Mode::value ? parse(text) : parse_buffered(text);
  // Text that is not JSON fails here, before a record is looked at.
  if (!tree) return fail(tree.error());
  return mode == Mode::value ? from_value<T>(*tree) : from_buffered<T>(*tree);
}

// Turns success and failure into one string, so that a single table can hold both. The "ok "
// prefix keeps written JSON apart from an error message.
template <class T>
std::string outcome(Mode mode, std::string_view text) {
  auto r = read_as<T>(mode, text);
  return r ? "ok " + to_text(*r) : r.error().display();
}

// `expect` is the full string outcome() gives for `text` read in `mode`.
struct Case {
  Mode mode;
  std::string text;
  std::string expect;
};

TEST(Records, ReadAndWrittenBack) {
  // The written text shows how input is normalized: aliases become field names, absent optionals
  // become null, and lists become objects. A variant without content may be given as "random" or
  // {"random": null}. In buffered mode {"head": {}} passes as well, while reading from a value
  // refuses an empty map there, as the messages further down show.
  const Case cases[] = {
      {Mode::text, R"({"name": "m", "attributes": []})", R"(ok {"name":"m","description":null,"fields":[],"sampling":null})"},
      {Mode::text, R"({"fields": ["a"], "extra": {"any": [1, {"x": null}]}, "name": "m", "sampling": null})",
       R"(ok {"name":"m","description":null,"fields":["a"],"sampling":null})"},
      {Mode::text, R"(["m", "d", ["a", "b"], {"method": {"random": null}, "limit": 0}])",
       R"(ok {"name":"m","description":"d","fields":["a","b"],"sampling":{"method":"random","limit":0}})"},
      {Mode::value, R"(["m", null, [], ["head", 7]])",
       R"(ok {"name":"m","description":null,"fields":[],"sampling":{"method":"head","limit":7}})"},
      {Mode::buffered, R"({"name": "m", "fields": [], "sampling": {"method": {"head": {}}, "limit": null}})",
       R"(ok {"name":"m","description":null,"fields":[],"sampling":{"method":"head","limit":null}})"},
      // Escaped texts of 16 bytes and more are decoded into a grown buffer: the copy keeps their
      // own length, nothing of the buffer behind them.
      {Mode::text, R"({"name": "xxxxxxxxxxxxxxx\n", "fields": ["xxxxxxxxxxxxxx\u00e9", "\u0001xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"]})",
       R"(ok {"name":"xxxxxxxxxxxxxxx\n","description":null,"fields":["xxxxxxxxxxxxxxé","\u0001xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"],"sampling":null})"},
  };
  // The input is printed on failure, since the cases have no names, and the remaining cases still
  // run.
  for (const Case& c : cases) EXPECT_EQ(outcome<Model>(c.mode, c.text), c.expect) << c.text;
}

TEST(Records, MessagesInEachMode) {
  using enum Mode;
  // Columns count from 1 and point to where reading stopped. {"name":"m"} is 12 characters long,
  // so its missing field is reported at the closing brace, column 12. A repeated field is reported
  // at the end of its second key, column 36 here, under the field's own name although the input
  // said "attributes". A fifth element in a list for four fields has three wordings: trailing
  // characters in text, fewer elements in a value, and 4 elements in a buffered tree. The limit
  // 4294967296 is 2^32, one more than a u32 holds.
  const Case cases[] = {
      {text, "{}", "missing field `name` at line 1 column 2"},
      {text, R"({"name":"m"})", "missing field `fields` at line 1 column 12"},
      {value, R"({"name":"m"})", "missing field `fields`"},
      {text, R"({"name":"m","fields":[],"attributes":[]})", "duplicate field `fields` at line 1 column 36"},
      {buffered, R"({"name":"m","fields":[],"attributes":[]})", "duplicate field `fields`"},
      {text, R"({"name":1})", "invalid type: integer `1`, expected a string at line 1 column 9"},
      {text, R"({"name":null})", "invalid type: null, expected a string at line 1 column 12"},
      {value, R"({"name":null})", "invalid type: null, expected a string"},
      {buffered, R"({"name":null})", "invalid type: null, expected a string"},
      // Numbers are quoted as the writer prints them, exponent included, in every mode.
      {text, R"({"name":1e20})", "invalid type: floating point `1e20`, expected a string at line 1 column 12"},
      {value, R"({"name":1e-7})", "invalid type: floating point `1e-7`, expected a string"},
      {buffered, R"({"name":0.1})", "invalid type: floating point `0.1`, expected a string"},
      {value, R"({"name":-1.0})", "invalid type: floating point `-1.0`, expected a string"},
      {text, "5", "invalid type: integer `5`, expected struct Model at line 1 column 1"},
      {value, "\"m\"", "invalid type: string \"m\", expected struct Model"},
      {text, R"(["m"])", "invalid length 1, expected struct Model with 4 elements at line 1 column 5"},
      {buffered, R"([])", "invalid length 0, expected struct Model with 4 elements"},
      {text, R"(["m",null,[],null,5])", "trailing characters at line 1 column 19"},
      {value, R"(["m",null,[],null,5])", "invalid length 5, expected fewer elements in array"},
      {buffered, R"(["m",null,[],null,5])", "invalid length 5, expected 4 elements in sequence"},
      {text, R"({"name":"m","fields":"a"})", "invalid type: string \"a\", expected a sequence at line 1 column 24"},
      {text, R"({"method":"head","limit":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 35"},
      {value, R"({"method":"head","limit":-1})", "invalid value: integer `-1`, expected u32"},
      {value, R"({"method":"head","limit":1.5})", "invalid type: floating point `1.5`, expected u32"},
      {value, R"({"method":"head","limit":1e3})", "invalid type: floating point `1000.0`, expected u32"},
      {value, R"({"method":"head","limit":"10"})", "invalid type: string \"10\", expected u32"},
      {text, R"({"method":"HEAD"})", "unknown variant `HEAD`, expected one of `disabled`, `random`, `head` at line 1 column 16"},
      {value, R"({"method":{"random":null,"head":null}})", "invalid value: map, expected map with a single key"},
      {value, R"({"method":{}})", "invalid value: map, expected map with a single key"},
      {text, R"({"method":{"random":null,"head":null}})", "expected value at line 1 column 24"},
      {text, R"({"method":{}})", "expected value at line 1 column 12"},
      {text, R"({"method":5})", "expected value at line 1 column 11"},
      {value, R"({"method":5})", "invalid type: integer `5`, expected string or map"},
      {value, R"({"method":{"random":5}})", "invalid type: integer `5`, expected unit"},
      {value, R"({"method":{"random":{}}})", "invalid type: map, expected unit"},
      {buffered, R"({"method":null})", "invalid type: null, expected string or map"},
  };
  for (const Case& c : cases) {
    // The start of the text picks the record type, so a new case for Sampling must begin with
    // exactly {"method", without spaces. Anything else is read as a Model.
    std::string got = c.text.starts_with("{\"method\"") ? outcome<Sampling>(c.mode, c.text) : outcome<Model>(c.mode, c.text);
    EXPECT_EQ(got, c.expect) << c.text;
  }
}

// JSON reads an enumeration with the same table as YAML and Python values: aliases name their
// member, and the list of expected names gives them.
TEST(Enumerations, AliasesNameTheirMember) {
  for (Mode mode : {Mode::text, Mode::value, Mode::buffered}) {
    auto alias = read_as<Scope>(mode, R"("DATA_PRODUCT")");
    // Stops the test on failure, as the next line reads the result.
    ASSERT_TRUE(alias) << alias.error().display();
    EXPECT_EQ(*alias, Scope::Product);
    // The form with a single key and null content must accept aliases too, not just the bare
    // string.
    auto tagged = read_as<Scope>(mode, R"({"DATA_PRODUCT": null})");
    ASSERT_TRUE(tagged) << tagged.error().display();
    EXPECT_EQ(*tagged, Scope::Product);
    // Writing uses the token, so an alias does not survive a round trip.
    EXPECT_EQ(to_text(Scope::Product), R"("product")");
  }
  // In this list the alias stands just before the token it belongs to.
  EXPECT_EQ(outcome<Scope>(Mode::value, R"("owner")"), "unknown variant `owner`, expected one of `DATA_PRODUCT`, `product`, `outputs`");
}

TEST(Records, UnknownKeyPolicies) {
  EXPECT_EQ(outcome<Strict>(Mode::text, R"({"alpha":"x"})"), R"(ok {"a":"x","b":""})");
  // Column 12 is the end of the key "c": the error comes before its value is read.
  EXPECT_EQ(outcome<Strict>(Mode::text, R"({"a":"x","c":1})"),
            "unknown field `c`, expected one of `a`, `alpha`, `b` at line 1 column 12");
  // The alias and the name fill the same field, so giving both counts as a repeat of `a`.
  EXPECT_EQ(outcome<Strict>(Mode::value, R"({"a":"x","alpha":"y"})"), "duplicate field `a`");
  // "z" and "b" keep their input order but follow "a", which the table puts first. The nested
  // content of "z" comes back unchanged.
  EXPECT_EQ(outcome<Open>(Mode::text, R"({"z":[1,{"q":null}],"a":"x","b":true})"), R"(ok {"a":"x","z":[1,{"q":null}],"b":true})");
  EXPECT_EQ(outcome<Open>(Mode::value, R"({"b":1,"a":"x"})"), R"(ok {"a":"x","b":1})");
}

TEST(Records, RecordsBuildValuesInFieldOrder) {
  Model m{"m", "d", {"x"}, Sampling{Method::Head, 3}};
  Value v = to_value(m);
  // A tree keeps its members in the order they were added, which lets the written text show the
  // order of the table.
  EXPECT_EQ(to_string(v), R"({"name":"m","description":"d","fields":["x"],"sampling":{"method":"head","limit":3}})");
  auto back = from_value<Model>(v);
  ASSERT_TRUE(back);
  // Compares two ways of writing: the record straight to text, and the record turned into a tree
  // first. They must agree to the byte.
  EXPECT_EQ(to_text(*back), to_string(v));
}

TEST(Unions, UntaggedTriesEachAlternative) {
  using enum Mode;
  // When no alternative fits, the error is placed after the whole value: `true` ends at column 13
  // and the message says 14. Errors in "on" keep their own wording, as they lie outside the union.
  // A pair with one element is reported by its length, while a third element is trailing
  // characters in text but length 3 in a value.
  const Case cases[] = {
      {text, R"({"limit":5})", R"(ok {"limit":5,"on":[]})"},
      {text, R"({"limit":"all","on":[["a","b"]]})", R"(ok {"limit":"all","on":[["a","b"]]})"},
      {text, R"({"limit":true})", "data did not match any variant of untagged enum Limit at line 1 column 14"},
      {value, R"({"limit":-1})", "data did not match any variant of untagged enum Limit"},
      {text, R"({"limit":1,"on":[["a"]]})", "invalid length 1, expected a tuple of size 2 at line 1 column 22"},
      {text, R"({"limit":1,"on":[["a","b","c"]]})", "trailing characters at line 1 column 27"},
      {text, R"({"limit":1,"on":["a","b"]})", "invalid type: string \"a\", expected a tuple of size 2 at line 1 column 20"},
      {value, R"({"limit":1,"on":[["a","b","c"]]})", "invalid length 3, expected fewer elements in array"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome<Holder>(c.mode, c.text), c.expect) << c.text;
}

TEST(Unions, InternallyTagged) {
  using enum Mode;
  // The tag decides what is read: with "grain" the key "pii" is skipped, so its wrong type does no
  // harm. In the list form the tag comes first and is not counted in lengths, so ["dimension",
  // null, "d", false, 1] has length 4 where 3 are expected, and ["primary_key", "x"] has length 1
  // where 0 are expected. An empty list fails like an object without "kind". A second "kind" is an
  // error even if it repeats the same name.
  const Case cases[] = {
      {text, R"({"name":"x","kind":"dimension","other":[1]})", R"(ok {"kind":"dimension","name":"x","description":"","pii":false})"},
      {text, R"({"kind":"grain","pii":"not read"})", R"(ok {"kind":"primary_key"})"},
      {text, R"(["dimension", null, "d"])", R"(ok {"kind":"dimension","name":null,"description":"d","pii":false})"},
      {text, R"(["primary_key"])", R"(ok {"kind":"primary_key"})"},
      {text, R"(["primary_key", "x"])", "invalid length 1, expected 0 elements in sequence at line 1 column 20"},
      {text, R"(["dimension", null, "d", false, 1])", "invalid length 4, expected 3 elements in sequence at line 1 column 34"},
      {text, "[]", "missing field `kind` at line 1 column 2"},
      {text, R"({"name":"x"})", "missing field `kind` at line 1 column 12"},
      {text, R"({"kind":"dimension","kind":"dimension"})", "duplicate field `kind` at line 1 column 26"},
      {text, R"({"kind":"Dimension"})", "unknown variant `Dimension`, expected one of `dimension`, `grain`, `primary_key` at line 1 column 19"},
      {text, R"({"kind":3})", "invalid type: integer `3`, expected variant identifier at line 1 column 9"},
      {text, R"({"kind":"dimension","description":null})", "invalid type: unit value, expected a string at line 1 column 39"},
      {text, R"({"kind":"dimension","pii":"yes"})", "invalid type: string \"yes\", expected a boolean at line 1 column 32"},
      {text, "\"dimension\"", "invalid type: string \"dimension\", expected internally tagged enum Role at line 1 column 11"},
      {value, R"({"kind":"dimension","name":5})", "invalid type: integer `5`, expected a string"},
      {value, R"({"kind":null})", "invalid type: null, expected variant identifier"},
      {value, "null", "invalid type: null, expected internally tagged enum Role"},
      {buffered, R"({"kind":"dimension","kind":"grain"})", "duplicate field `kind`"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome<Role>(c.mode, c.text), c.expect) << c.text;
}

TEST(Records, AShortListFailsAtThePositionOfTheFirstFieldWithoutDefault) {
  using enum Mode;
  // The reported length is the position of the missing field, not the number of elements given.
  // ["a"] has one element, but `b` and `c` take their defaults and `d`, at position 3 counted from
  // 0, is the first that cannot, hence "invalid length 3". An empty list already fails at `a`,
  // position 0. When `c` is null it is accepted and then left out of the written text.
  const Case cases[] = {
      {text, R"(["a"])", "invalid length 3, expected struct Spaced with 4 elements at line 1 column 5"},
      {value, R"(["a"])", "invalid length 3, expected struct Spaced with 4 elements"},
      {buffered, R"(["a","b","c"])", "invalid length 3, expected struct Spaced with 4 elements"},
      {value, "[]", "invalid length 0, expected struct Spaced with 4 elements"},
      {value, R"(["a",null])", "invalid type: null, expected a string"},
      {value, R"(["a","x",null,"d"])", R"(ok {"a":"a","b":"x","d":"d"})"},
      {value, R"(["a","x",null,"d",5])", "invalid length 5, expected fewer elements in array"},
      {buffered, R"(["a","x",null,"d",5])", "invalid length 5, expected 4 elements in sequence"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome<Spaced>(c.mode, c.text), c.expect) << c.text;
}

TEST(Records, SetsAreReadFromListsAndWrittenSorted) {
  // The second "b" is dropped without an error, and the order is that of std::set, not of the
  // input.
  EXPECT_EQ(outcome<std::set<std::string>>(Mode::text, R"(["b","a","b"])"), R"(ok ["a","b"])");
  EXPECT_EQ(outcome<std::set<std::string>>(Mode::value, R"(["b","a","b"])"), R"(ok ["a","b"])");
  EXPECT_EQ(outcome<std::set<std::string>>(Mode::value, R"({"a":1})"), "invalid type: map, expected a sequence");
  EXPECT_EQ(outcome<std::set<std::string>>(Mode::value, R"(["a",1])"), "invalid type: integer `1`, expected a string");
}

TEST(Unions, ExternallyTaggedFromTrees) {
  // "none" stands alone or with null content; a number or an empty map as its content is refused.
  // The other two need content, so their bare names fail, each with the kind of variant it
  // expected. Exactly one key is allowed: {} and an object with two keys give the same error.
  const std::pair<const char*, const char*> cases[] = {
      {R"("none")", R"(ok "none")"},
      {R"("NONE")", R"(ok "none")"},
      {R"({"NONE":null})", R"(ok "none")"},
      {R"({"text":"x"})", R"(ok {"text":"x"})"},
      {R"({"sampling":{"method":"head","limit":1}})", R"(ok {"sampling":{"method":"head","limit":1}})"},
      {R"({"none":1})", "invalid type: integer `1`, expected unit"},
      {R"({"none":{}})", "invalid type: map, expected unit"},
      {R"("text")", "invalid type: unit variant, expected newtype variant"},
      {R"("sampling")", "invalid type: unit variant, expected struct variant"},
      {R"({"text":5})", "invalid type: integer `5`, expected a string"},
      {R"({"text":null})", "invalid type: null, expected a string"},
      {R"({"Text":"x"})", "unknown variant `Text`, expected one of `NONE`, `none`, `text`, `sampling`"},
      {R"("other")", "unknown variant `other`, expected one of `NONE`, `none`, `text`, `sampling`"},
      // The name is checked before the content.
      {R"({"other":5})", "unknown variant `other`, expected one of `NONE`, `none`, `text`, `sampling`"},
      {R"({})", "invalid value: map, expected map with a single key"},
      {R"({"none":null,"text":"x"})", "invalid value: map, expected map with a single key"},
      {"5", "invalid type: integer `5`, expected string or map"},
      {"null", "invalid type: null, expected string or map"},
      {R"(["none"])", "invalid type: sequence, expected string or map"},
  };
  for (const auto& [text, expect] : cases) {
    // The parse result is used unchecked, so each input here must be valid JSON, whatever the
    // union makes of it.
    auto choice = from_value<Choice>(*parse(text));
    EXPECT_EQ(choice ? "ok " + to_text(*choice) : choice.error().display(), expect) << text;
  }
}

TEST(Unions, TaggedUnionsInsideListsReuseTheirBuffers) {
  std::string text = "[";
  // Gives each element a name of its own, n0 to n999, and leaves the other fields to their
  // defaults.
  for (int i = 0; i < 1000; ++i) text += (i ? "," : "") + std::string(R"({"kind":"dimension","name":"n)") + std::to_string(i) + "\"}";
  text += "]";
  auto roles = from_text<std::vector<Role>>(text);
  ASSERT_TRUE(roles);
  ASSERT_EQ(roles->size(), 1000u);
  // The last name must be its own, not one left over from an earlier element.
  EXPECT_EQ(*std::get<Dim>((*roles)[999]).name, "n999");
}

}  // namespace

// A list that is the whole document takes room for the rest from its first elements. Whatever the
// guess (elements that grow or shrink past the sampled ones, lists shorter than the sample, a
// failure after it), the list read and the error placed are those of a list read element by element.
TEST(Lists, AWholeDocumentListReadsAsAnyOtherList) {
  // Builds a list of `n` strings, where `width` gives the length of each from its position.
  auto list_text = [](std::size_t n, auto width) {
    std::string text = "[";
    for (std::size_t i = 0; i < n; ++i) {
      if (i != 0) text += ',';
      text += '"' + std::string(width(i), 'x') + '"';
    }
    return text + "]";
  };
  // The width changes at element 64, so the first 64 elements predict too little room here and too
  // much in `shrinking`, whose later strings are empty.
  auto growing = [](std::size_t i) { return i < 64 ? 1 : 200; };
  auto shrinking = [](std::size_t i) { return i < 64 ? 200 : 0; };
  auto even = [](std::size_t) { return 5; };
  // 63, 64 and 65 lie around the point where the width changes; 0 and 1 cover an empty list and a
  // list without a comma.
  for (std::size_t n : {0, 1, 63, 64, 65, 1000}) {
    for (const std::string& text : {list_text(n, growing), list_text(n, shrinking), list_text(n, even)}) {
      auto whole = from_text<std::vector<std::string>>(text);
      // Wrapped in another list, the same text is no longer the whole document, which gives an
      // ordinary reading to compare with.
      auto inner = from_text<std::vector<std::vector<std::string>>>("[" + text + "]");
      ASSERT_TRUE(whole && inner) << n;
      EXPECT_EQ(*whole, (*inner)[0]) << n;
      // Comparing the two readings would not notice elements that both lost, so the count is
      // checked as well.
      EXPECT_EQ(whole->size(), n);
    }
  }
  std::string bad = list_text(100, even);
  // Puts a number before the closing bracket, as element 101, well past the first 64.
  bad.insert(bad.size() - 1, ",7");
  auto got = from_text<std::vector<std::string>>(bad);
  ASSERT_FALSE(got);
  // The opening bracket, 100 quoted strings of 7 characters and 99 commas fill 800 columns. The
  // added comma is at 801 and the 7 at 802.
  EXPECT_EQ(got.error().display(), "invalid type: integer `7`, expected a string at line 1 column 802");
}
