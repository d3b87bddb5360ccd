#pragma once
// The data-type language declared as tables. The body of each complex variant is an ordinary
// record (its keys compared exactly, unknown keys skipped, every key but a timestamp's "timezone"
// required, an empty plain scalar read as an empty body, "struct variant ComplexType::X" where
// another node stands); the complex type is an externally tagged union over the variant keys of
// data_type.hpp; the duration unit an enumeration. The readers (data_type_yaml.hpp, and
// data_type_bridge.hpp for Python values) and the writer below go through the one interpreter and
// the one writer of these tables.
//
// A data type itself stays a special grammar: a scalar names a primitive type, a mapping of one
// entry {variant key: body} a complex type. In files and dicts a complex type is that one-entry
// mapping, never a tagged node.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "records/enums.hpp"
#include "records/record.hpp"
#include "records/schema.hpp"
#include "records_declare/write.hpp"
#include "yaml_schemas/data_types/data_type.hpp"
#include "yaml_schemas/data_types/data_type_yaml.hpp"

namespace kvt::yaml_schemas {

// The integer parameters of a body. From YAML: a plain scalar whatever its tag, or a literal block
// tagged !!int, in decimal, 0x, 0o or 0b form with an optional "+"; anything else is described as
// the core schema reads it ("invalid type: ..., expected usize"), and a number above the width is
// an invalid value ("invalid value: integer `300`, expected u8"). From Python the interpreter
// converts: a length or dimension count through __index__ to an unsigned 64-bit number, a
// precision or scale to a signed 64-bit one that must then lie in 0..255 ("out of range integral
// type conversion attempted").
struct UsizeParameter {
  static yaml::Result<std::uint64_t> read(yaml::Cursor& c);
  template <class Sink>
  static bool write(Sink& s, std::uint64_t v) {
    return s.u64(v);
  }
};

struct U8Parameter {
  static yaml::Result<std::uint8_t> read(yaml::Cursor& c);
  template <class Sink>
  static bool write(Sink& s, std::uint8_t v) {
    return s.u64(v);
  }
};

// A struct's fields: a list of fields (from Python, read without spending a nesting level of its
// own: the body around it and each field spend theirs).
struct StructFieldsCodec {
  using List = records::Schema<std::vector<Field>>;
  static yaml::Result<std::vector<Field>> read(yaml::Cursor& c) { return List::read(c); }
  template <class Sink>
  static bool write(Sink& s, const std::vector<Field>& v) {
    return List::write(s, v);
  }
};

}  // namespace kvt::yaml_schemas

namespace kvt::records {

template <>
struct EnumOf<yaml_schemas::DurationUnit> {
  static constexpr std::string_view name = "DurationUnit";
  static constexpr auto tokens = yaml_schemas::kDurationUnitNames;
};

// Bodies --------------------------------------------------------------------------------------------
//
// Written in declaration order, every key always (a timestamp without time zone as "timezone":
// null); a missing key is reported in the same order.

namespace data_type_bodies {

using CT = yaml_schemas::ComplexType;

template <class V>
struct UnitBody {
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&V::unit>("unit")};
};

// The four list-like variants: one element field.
template <class V>
struct ListLikeBody {
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&V::value_type>("value-type")};
};

// Map (two fields) and Dictionary (two data types).
template <class V>
struct KeyValueBody {
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&V::key_type>("key-type"), field<&V::value_type>("value-type")};
};

}  // namespace data_type_bodies

template <>
struct RecordOf<yaml_schemas::ComplexType::FixedBinary> {
  using T = yaml_schemas::ComplexType::FixedBinary;
  static constexpr std::string_view expecting = "struct variant ComplexType::FixedBinary";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::length, yaml_schemas::UsizeParameter>("length")};
};

template <>
struct RecordOf<yaml_schemas::ComplexType::Timestamp> {
  using T = yaml_schemas::ComplexType::Timestamp;
  static constexpr std::string_view expecting = "struct variant ComplexType::Timestamp";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields =
      std::tuple{field<&T::unit>("unit"), field<&T::timezone>("timezone").always_written()};
};

template <>
struct RecordOf<yaml_schemas::ComplexType::Duration> : data_type_bodies::UnitBody<yaml_schemas::ComplexType::Duration> {
  static constexpr std::string_view expecting = "struct variant ComplexType::Duration";
};

template <>
struct RecordOf<yaml_schemas::ComplexType::Time32> : data_type_bodies::UnitBody<yaml_schemas::ComplexType::Time32> {
  static constexpr std::string_view expecting = "struct variant ComplexType::Time32";
};

template <>
struct RecordOf<yaml_schemas::ComplexType::Time64> : data_type_bodies::UnitBody<yaml_schemas::ComplexType::Time64> {
  static constexpr std::string_view expecting = "struct variant ComplexType::Time64";
};

template <>
struct RecordOf<yaml_schemas::ComplexType::List> : data_type_bodies::ListLikeBody<yaml_schemas::ComplexType::List> {
  static constexpr std::string_view expecting = "struct variant ComplexType::List";
};

template <>
struct RecordOf<yaml_schemas::ComplexType::LargeList>
    : data_type_bodies::ListLikeBody<yaml_schemas::ComplexType::LargeList> {
  static constexpr std::string_view expecting = "struct variant ComplexType::LargeList";
};

template <>
struct RecordOf<yaml_schemas::ComplexType::ListView>
    : data_type_bodies::ListLikeBody<yaml_schemas::ComplexType::ListView> {
  static constexpr std::string_view expecting = "struct variant ComplexType::ListView";
};

template <>
struct RecordOf<yaml_schemas::ComplexType::LargeListView>
    : data_type_bodies::ListLikeBody<yaml_schemas::ComplexType::LargeListView> {
  static constexpr std::string_view expecting = "struct variant ComplexType::LargeListView";
};

template <>
struct RecordOf<yaml_schemas::ComplexType::Struct> {
  using T = yaml_schemas::ComplexType::Struct;
  static constexpr std::string_view expecting = "struct variant ComplexType::Struct";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::fields, yaml_schemas::StructFieldsCodec>("fields")};
};

template <>
struct RecordOf<yaml_schemas::ComplexType::Decimal128> {
  using T = yaml_schemas::ComplexType::Decimal128;
  static constexpr std::string_view expecting = "struct variant ComplexType::Decimal128";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::precision, yaml_schemas::U8Parameter>("precision"),
      field<&T::scale, yaml_schemas::U8Parameter>("scale"),
  };
};

template <>
struct RecordOf<yaml_schemas::ComplexType::Map> : data_type_bodies::KeyValueBody<yaml_schemas::ComplexType::Map> {
  static constexpr std::string_view expecting = "struct variant ComplexType::Map";
};

template <>
struct RecordOf<yaml_schemas::ComplexType::Dictionary>
    : data_type_bodies::KeyValueBody<yaml_schemas::ComplexType::Dictionary> {
  static constexpr std::string_view expecting = "struct variant ComplexType::Dictionary";
};

template <>
struct RecordOf<yaml_schemas::ComplexType::VectorEmbeddings> {
  using T = yaml_schemas::ComplexType::VectorEmbeddings;
  static constexpr std::string_view expecting = "struct variant ComplexType::VectorEmbeddings";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::dimensions, yaml_schemas::UsizeParameter>("dimensions")};
};

// The complex type: variant I of the union is alternative I, named by its key.
template <>
struct UnionOf<yaml_schemas::ComplexType::Value> {
  static constexpr std::string_view name = "ComplexType";
  static constexpr auto variants = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::tuple{struct_variant<I>(yaml_schemas::kComplexTypeKeys[I])...};
  }(std::make_index_sequence<yaml_schemas::kComplexTypeKeys.size()>{});
};

// The data type: read by its own grammar (data_type_yaml.hpp; data_type_bridge.hpp from Python
// values); written as the primitive type's name or as the one-entry mapping {variant key: body}.
template <>
struct Schema<yaml_schemas::DataType> {
  static yaml::Result<yaml_schemas::DataType> read(yaml::Cursor& c) { return yaml_schemas::read_data_type_yaml(c); }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::DataType& type) {
    if (const yaml_schemas::PrimitiveType* p = type.primitive()) return s.str(yaml_schemas::name_of(*p));
    return s.begin_map(1) && DeclaredWriter<Schema>::write_union_entry(s, type.complex()->value) && s.end_map();
  }
};

}  // namespace kvt::records
