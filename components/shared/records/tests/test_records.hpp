/*
 * Defines plain value types, then describes them to the codecs by specialising a table for each,
 * so that one generic reader or writer can serve them all. A Models value holds Model entries,
 * which in turn hold Attribute, Sampling and Flags, each nested type being described by a table of
 * its own. Version is the exception: it specialises Schema directly because its text needs a
 * check. A specialisation must be declared before anything instantiates the template for that
 * type.
 */
#pragma once
// Records declared for the framework's tests: a small models document.
#include "records/enums.hpp"
#include "records/io.hpp"
#include "records/record.hpp"
#include "records/unions.hpp"
#include "result/try.hpp"

namespace test_records {

// The enumerators keep their implicit values 0 to 2, because those values index
// EnumOf<Method>::tokens; reorder both together.
enum class Method { Disabled, Head, Random };

struct Sampling {
  std::optional<std::uint64_t> limit;
  // The initialiser serves values built in C++ only: the type is not optional, so the table makes
  // `method` a required key.
  Method method = Method::Disabled;
  friend bool operator==(const Sampling&, const Sampling&) = default;
};

struct Flags {
  std::optional<bool> document_collection;
  std::optional<bool> deprecated;
  friend bool operator==(const Flags&, const Flags&) = default;
};

struct Attribute {
  std::string data_type;
  std::optional<std::string> description;
  std::vector<std::string> relates_to;
  friend bool operator==(const Attribute&, const Attribute&) = default;
};

struct Model {
  kvt::records::OrderedMap<Attribute> attributes;
  std::optional<std::string> description;
  std::string name;
  std::optional<Sampling> sampling;
  // A Flags with both members empty still counts as present, so `metadata` is written for it; only
  // an empty optional is left out.
  std::optional<Flags> metadata;
  friend bool operator==(const Model&, const Model&) = default;
};

struct Models {
  std::string api_version;
  std::vector<Model> models;
  friend bool operator==(const Models&, const Models&) = default;
};

// An externally tagged union: a unit variant, one holding text, one holding a record.
struct Shape : std::variant<std::monostate, std::string, Sampling> {
  using variant::variant;
};

// Internally tagged on `kind`.
struct Relation : std::variant<Flags, Attribute, std::monostate> {
  using variant::variant;
};

// Untagged: a text, else a record.
struct Compute : std::variant<std::string, Sampling> {
  using variant::variant;
};

// A text checked after it has been read: the check's failure belongs to the enclosing node in
// plain messages, and to the value in tracked paths.
struct Version {
  // Checked only by Schema<Version>::read; a Version built directly in C++ can hold any text.
  std::string text;
  friend bool operator==(const Version&, const Version&) = default;
};

struct Document {
  std::string name;
  Version version;
  friend bool operator==(const Document&, const Document&) = default;
};

// A record that keeps the entries it does not know.
struct Instructions {
  std::optional<std::string> default_text;
  kvt::records::OrderedMap<std::string> pairs;
  friend bool operator==(const Instructions&, const Instructions&) = default;
};

// The same optional members held inline and on the heap: both must read and write alike.
struct InlineOptionals {
  std::optional<Flags> flags;
  std::optional<std::string> note;
  friend bool operator==(const InlineOptionals&, const InlineOptionals&) = default;
};

struct BoxedOptionals {
  // is_optional_v is true for OptionalBox as for std::optional, so both structs get
  // Presence::optional and Write::skip_if_absent without saying so.
  kvt::OptionalBox<Flags> flags;
  kvt::OptionalBox<std::string> note;
  friend bool operator==(const BoxedOptionals&, const BoxedOptionals&) = default;
};

}  // namespace test_records

namespace kvt::records {

using test_records::Instructions;

template <>
struct Schema<test_records::Version> {
  static yaml::Result<test_records::Version> read(yaml::Cursor& c) {
    KVT_TRY_ASSIGN(text, Schema<std::string>::read(c));
    // "1.0" passes and "1" fails, as does an empty text; the dot's position is not checked, so "."
    // passes too.
    if (text.find('.') == std::string::npos) return yaml::fail_message("version must contain a dot");
    return test_records::Version{std::move(text)};
  }
};

template <>
struct RecordOf<test_records::Document> {
  static constexpr std::string_view name = "Document";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields =
      std::tuple{field<&test_records::Document::name>("name"), field<&test_records::Document::version>("version")};
};

template <>
struct RecordOf<Instructions> {
  static constexpr std::string_view name = "Instructions";
  // Must go together with the flatten entry below: RecordTable asserts that a record collects
  // exactly when it has a flattened field. Given the keys `default` and `a`, find returns 0 for
  // the first and -1 for the second, whose entry then goes to `pairs`.
  static constexpr UnknownKeys unknown = UnknownKeys::collect;
  static constexpr auto fields = std::tuple{field<&Instructions::default_text>("default"), flatten<&Instructions::pairs>()};
};

using namespace test_records;

template <>
struct EnumOf<Method> {
  static constexpr std::string_view name = "Method";
  // Position is the mapping: Method::Head has the value 1 and tokens[1] is "head".
  static constexpr std::array<std::string_view, 3> tokens{"disabled", "head", "random"};
};

template <>
struct RecordOf<Sampling> {
  static constexpr std::string_view name = "Sampling";
  // A misspelt key such as `limt` is passed over and leaves `limit` empty, where the refusing
  // records below report an error.
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&Sampling::limit>("limit"), field<&Sampling::method>("method")};
};

template <>
struct RecordOf<Flags> {
  static constexpr std::string_view name = "Flags";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{field<&Flags::document_collection>("document_collection"),
                                            field<&Flags::deprecated>("deprecated")};
};

template <>
struct RecordOf<Attribute> {
  static constexpr std::string_view name = "Attribute";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // A vector would by default be required and always written. Here an empty `relates-to` is left
  // out and its absence reads back as an empty list, so the value survives a round trip.
  static constexpr auto fields = std::tuple{
      field<&Attribute::data_type>("data-type"),
      field<&Attribute::description>("description"),
      field<&Attribute::relates_to>("relates-to").defaulted().skip_if_empty(),
  };
};

template <>
struct RecordOf<Model> {
  static constexpr std::string_view name = "Model";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // The order matters beyond layout: "expected ..." lists name the keys in this order, and each,
  // which visits the fields, follows it too.
  static constexpr auto fields = std::tuple{
      field<&Model::attributes>("attributes"), field<&Model::description>("description"),
      field<&Model::name>("name"),             field<&Model::sampling>("sampling"),
      field<&Model::metadata>("metadata"),
  };
};

template <>
struct UnionOf<Shape> {
  static constexpr std::string_view name = "Shape";
  // The number in variant<I> is the std::variant alternative, and UnionTable asserts one entry per
  // alternative. No `tagging` is given, so tagging_of falls back to external.
  static constexpr auto variants = std::tuple{variant<0>("None"), variant<1>("Named"), struct_variant<2>("Sampled")};
};

template <>
struct UnionOf<Relation> {
  static constexpr std::string_view name = "Relation";
  static constexpr Tagging tagging = Tagging::internal;
  // Neither Flags nor Attribute lists `kind` among its fields, and both refuse unknown keys, so
  // the tag belongs to the union alone.
  static constexpr std::string_view tag = "kind";
  static constexpr auto variants = std::tuple{variant<0>("Flags"), variant<1>("Attribute"), variant<2>("Nothing")};
};

template <>
struct UnionOf<Compute> {
  static constexpr std::string_view name = "Compute";
  static constexpr Tagging tagging = Tagging::untagged;
  // Order decides the result, since the first variant that reads wins. Sampled is not marked
  // only_from_map, so its positional sequence form is tried as well as a map.
  static constexpr auto variants = std::tuple{variant<0>("Service"), variant<1>("Sampled")};
};

template <>
struct RecordOf<InlineOptionals> {
  static constexpr std::string_view name = "Optionals";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields =
      std::tuple{field<&InlineOptionals::flags>("flags"), field<&InlineOptionals::note>("note")};
};

template <>
struct RecordOf<BoxedOptionals> {
  // Same name as the inline record's, so that expecting() gives "struct Optionals" for both and
  // their messages can be compared.
  static constexpr std::string_view name = "Optionals";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{field<&BoxedOptionals::flags>("flags"), field<&BoxedOptionals::note>("note")};
};

template <>
struct RecordOf<Models> {
  static constexpr std::string_view name = "Models";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Both keys are required, but an empty `models` list is valid and is still written, as
  // Write::always applies.
  static constexpr auto fields =
      std::tuple{field<&Models::api_version>("api-version"), field<&Models::models>("models")};
};

}  // namespace kvt::records

