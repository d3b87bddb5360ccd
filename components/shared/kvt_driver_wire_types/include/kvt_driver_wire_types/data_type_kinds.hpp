#pragma once
// The parameterised wire type kinds as one table: the parts each carries, the order in which each
// form reads and writes them, and each form's own words. The JSON and Python readers and writers
// walk this table; what they write themselves is how one part is read or written.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "box/box.hpp"
#include "box/optional_box.hpp"
#include "kvt_driver_wire_types/data_type.hpp"
#include "kvt_driver_wire_types/model.hpp"

namespace kvt::kvt_driver_wire_types {

// A part of a parameterised data type, written under its property key.
enum class KindPart : std::uint8_t {
  length,       // "length": a 32-bit integer
  unit,         // "unit": a time unit
  timezone,     // "timezone": text, or none
  precision,    // "precision": 0 to 255
  scale,        // "scale": 0 to 255; 0 when not given
  value_field,  // "value-type": a field
  key_field,    // "key-type": a field
  value_type,   // "value-type": a data type
  key_type,     // "key-type": a data type
  fields,       // "fields": a list of fields
  dimensions,   // "dimensions": an unsigned 64-bit integer
};

// Each part's key, by part.
inline constexpr std::array<std::string_view, 11> kPartKeys = {
    property_key::length,     property_key::unit,     property_key::timezone,   property_key::precision,
    property_key::scale,      property_key::value_type, property_key::key_type, property_key::value_type,
    property_key::key_type,   property_key::fields,   property_key::dimensions,
};

constexpr std::string_view part_key(KindPart part) { return kPartKeys[static_cast<std::size_t>(part)]; }

// Up to two parts, in a form's order.
struct PartList {
  std::array<KindPart, 2> parts{};
  std::uint8_t size = 0;
  [[nodiscard]] constexpr const KindPart* begin() const { return parts.data(); }
  [[nodiscard]] constexpr const KindPart* end() const { return parts.data() + size; }
};

namespace kinds_detail {
constexpr PartList parts(KindPart a) { return {{a, a}, 1}; }
constexpr PartList parts(KindPart a, KindPart b) { return {{a, b}, 2}; }
}  // namespace kinds_detail

// One parameterised kind as the JSON form reads and writes it (an object under the kind's name,
// its parts in this order) and as the Python form writes it (a dict under the name of `py_key`,
// its parts in insertion order).
struct WireKind {
  TypeKind kind;
  PartList parts;
  // The JSON reader's message when the kind's properties are not an object.
  std::string_view json_not_an_object;
  TypeKind py_key;
  PartList py_written;
};

// The parameterised kinds, in the order the JSON reader's unknown-key message lists their names.
inline constexpr std::array<WireKind, 15> kWireKinds = [] {
  using K = TypeKind;
  using P = KindPart;
  using kinds_detail::parts;
  constexpr std::string_view kObjectProperty = "expected object property";
  return std::array<WireKind, 15>{{
      {K::Decimal128, parts(P::precision, P::scale), "missing decimal128", K::Decimal128, parts(P::scale, P::precision)},
      {K::FixedBinary, parts(P::length), "missing fixed_binary properties", K::FixedBinary, parts(P::length)},
      {K::List, parts(P::value_field), kObjectProperty, K::List, parts(P::value_field)},
      {K::FixedList, parts(P::value_field, P::length), kObjectProperty, K::List, parts(P::length, P::value_field)},
      {K::LargeList, parts(P::value_field), kObjectProperty, K::LargeList, parts(P::value_field)},
      {K::ListView, parts(P::value_field), kObjectProperty, K::ListView, parts(P::value_field)},
      {K::LargeListView, parts(P::value_field), kObjectProperty, K::LargeListView, parts(P::value_field)},
      {K::Timestamp, parts(P::unit, P::timezone), "missing timestamp properties", K::Timestamp, parts(P::timezone, P::unit)},
      {K::Time32, parts(P::unit), kObjectProperty, K::Time32, parts(P::unit)},
      {K::Time64, parts(P::unit), kObjectProperty, K::Time64, parts(P::unit)},
      {K::Duration, parts(P::unit), kObjectProperty, K::Duration, parts(P::unit)},
      {K::Map, parts(P::key_field, P::value_field), kObjectProperty, K::Map, parts(P::key_field, P::value_field)},
      {K::Dictionary, parts(P::key_type, P::value_type), kObjectProperty, K::Dictionary, parts(P::key_type, P::value_type)},
      {K::Struct, parts(P::fields), "missing struct properties", K::Struct, parts(P::fields)},
      {K::VectorEmbeddings, parts(P::dimensions), "missing vector_embeddings properties", K::VectorEmbeddings,
       parts(P::dimensions)},
  }};
}();

// The table's entry of a parameterised kind.
[[nodiscard]] const WireKind& wire_kind(TypeKind kind);

// How the Python form's reader takes one part.
enum class PyPartRule : std::uint8_t {
  required,         // absent or unreadable: the part's message
  required_nested,  // absent: the part's message; the nested field's or data type's own error passes on
  lenient,          // absent or unreadable: not given (no time zone, a scale of 0, a list of no fixed length)
};

struct PyPartRead {
  KindPart part;
  PyPartRule rule;
  std::string_view message;  // after "Invalid DataType: "
};

// A key the Python form's reader probes: the kind it names (and whose name it is), and its parts
// in the order they are looked up and read. A list given a length is a fixed list.
struct PyKindRead {
  TypeKind kind;
  std::array<PyPartRead, 2> parts;
  std::uint8_t size;
};

// The keys the Python form's reader probes, in order: the first whose value is a dict decides.
inline constexpr std::array<PyKindRead, 14> kPyKindReads = [] {
  using K = TypeKind;
  using P = KindPart;
  using R = PyPartRule;
  constexpr PyPartRead kNone{P::length, R::lenient, ""};
  return std::array<PyKindRead, 14>{{
      {K::Timestamp, {{{P::timezone, R::lenient, ""}, {P::unit, R::required, "Invalid unit"}}}, 2},
      {K::List, {{{P::value_field, R::required_nested, "missing value-type for list"}, {P::length, R::lenient, ""}}}, 2},
      {K::LargeList, {{{P::value_field, R::required_nested, "missing value-type for large_list"}, kNone}}, 1},
      {K::ListView, {{{P::value_field, R::required_nested, "missing value-type for list_view"}, kNone}}, 1},
      {K::LargeListView, {{{P::value_field, R::required_nested, "missing value-type for large_list_view"}, kNone}}, 1},
      {K::Time32, {{{P::unit, R::required, "Invalid unit for time32"}, kNone}}, 1},
      {K::Time64, {{{P::unit, R::required, "Invalid unit for time64"}, kNone}}, 1},
      {K::Duration, {{{P::unit, R::required, "Invalid unit for duration"}, kNone}}, 1},
      {K::Decimal128, {{{P::precision, R::required, "missing precision for decimal128"}, {P::scale, R::lenient, ""}}}, 2},
      {K::VectorEmbeddings, {{{P::dimensions, R::required, "missing dimensions for vector_embeddings"}, kNone}}, 1},
      {K::FixedBinary, {{{P::length, R::required, "missing length for binary"}, kNone}}, 1},
      {K::Struct, {{{P::fields, R::required, "missing fields for struct"}, kNone}}, 1},
      {K::Map,
       {{{P::key_field, R::required_nested, "missing key-type for map"},
         {P::value_field, R::required_nested, "missing value-type for map"}}},
       2},
      {K::Dictionary,
       {{{P::key_type, R::required_nested, "missing key-type for dictionary"},
         {P::value_type, R::required_nested, "missing value-type for dictionary"}}},
       2},
  }};
}();

// The parts of a parameterised data type, as the readers collect them; DataType::of_parts makes
// the type.
struct KindParts {
  // Made for every parameterised type a reader reads: the scalars a kind requires are left
  // unset until read (a reader fails before making a type whose required part it did not read),
  // so that making one is a few stores.
  Box<Field> value_field;
  Box<Field> key_field;
  Box<DataType> value_type;
  Box<DataType> key_type;
  std::vector<Field> fields;
  OptionalBox<std::string> timezone;
  std::uint64_t dimensions;
  std::int32_t length;
  DurationUnit unit;
  std::uint8_t precision;
  std::uint8_t scale = 0;  // may be left out
};

// Where a data type keeps each of its parts: what the writers read.
struct PartsView {
  std::int32_t length = 0;
  DurationUnit unit = DurationUnit::Seconds;
  const std::string* timezone = nullptr;
  std::uint8_t precision = 0;
  std::uint8_t scale = 0;
  const Field* value_field = nullptr;
  const Field* key_field = nullptr;
  const DataType* value_type = nullptr;
  const DataType* key_type = nullptr;
  const std::vector<Field>* fields = nullptr;
  std::uint64_t dimensions = 0;
};

[[nodiscard]] PartsView parts_of(const DataType& type);

// Whether a written form has the part: a time zone only when the timestamp has one.
[[nodiscard]] constexpr bool writes_part(const PartsView& view, KindPart part) {
  return part != KindPart::timezone || view.timezone != nullptr;
}

}  // namespace kvt::kvt_driver_wire_types
