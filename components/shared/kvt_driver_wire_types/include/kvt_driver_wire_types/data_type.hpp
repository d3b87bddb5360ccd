#pragma once
// The column type of a wire model: an Arrow-like tagged union of 43 kinds, plain names such as
// "int32" and parameterised types (timestamps, decimals, lists, maps, dictionaries, structs).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "nesting/limits.hpp"
#include "box/box.hpp"
#include "box/optional_box.hpp"

namespace kvt::kvt_driver_wire_types {

struct Field;
struct KindParts;

// The time unit of timestamps, times and durations. Seconds come first; this is not the schema's
// duration unit, whose order differs.
enum class DurationUnit : std::uint8_t { Seconds, Milliseconds, Microseconds, Nanoseconds };

inline constexpr std::array<std::string_view, 4> kDurationUnitTexts = {"s", "ms", "us", "ns"};

constexpr std::string_view to_text(DurationUnit unit) { return kDurationUnitTexts[static_cast<size_t>(unit)]; }
std::optional<DurationUnit> duration_unit_from_text(std::string_view text);

// The kinds, in declaration order (the order is part of the wire contract).
enum class TypeKind : std::uint8_t {
  Bool, Date, Date32, Date64, Double, Float, Float16, Float32, Float64, Int, Int8, Int16, Int32,
  Int64, Number, String, Utf8, Binary, FixedBinary, LargeBinary, LargeUtf8, BinaryView, StringView,
  Timestamp, Decimal128, List, LargeList, FixedList, ListView, LargeListView, Time32, Time64,
  Dictionary, Map, UInt, UInt8, UInt16, UInt32, UInt64, Vector, Struct, Duration, VectorEmbeddings,
};
inline constexpr size_t kTypeKindCount = 43;

// Each kind's name, by kind: "int64", "large_utf8", ...; for a kind with payload its object key
// ("fixed_list", "binary"). Every form of a data type spells its names from here.
inline constexpr std::array<std::string_view, kTypeKindCount> kTypeKindNames = {
    "bool",       "date",        "date32",     "date64",     "double",     "float",       "float16",
    "float32",    "float64",     "int",        "int8",       "int16",      "int32",       "int64",
    "number",     "string",      "utf8",       "binary",     "binary",     "large_binary", "large_utf8",
    "binary_view", "string_view", "timestamp", "decimal128", "list",       "large_list",  "fixed_list",
    "list_view",  "large_list_view", "time32", "time64",     "dictionary", "map",         "uint",
    "uint8",      "uint16",      "uint32",     "uint64",     "vector",     "struct",      "duration",
    "vector_embeddings",
};

// The keys inside a parameterised kind's object, as every form spells them (the JSON form also
// reads the two dashed ones with an underscore).
namespace property_key {
inline constexpr std::string_view value_type = "value-type";
inline constexpr std::string_view key_type = "key-type";
inline constexpr std::string_view length = "length";
inline constexpr std::string_view unit = "unit";
inline constexpr std::string_view timezone = "timezone";
inline constexpr std::string_view precision = "precision";
inline constexpr std::string_view scale = "scale";
inline constexpr std::string_view dimensions = "dimensions";
inline constexpr std::string_view fields = "fields";
}  // namespace property_key

// Kinds without payload are written as their name; the others as an object under their key.
bool is_plain(TypeKind kind);
constexpr std::string_view kind_name(TypeKind kind) { return kTypeKindNames[static_cast<size_t>(kind)]; }
// Exact match against the 28 plain names.
std::optional<TypeKind> plain_kind(std::string_view name);

class DataType {
 public:
  struct FixedBinary {
    std::int32_t length;
    friend bool operator==(const FixedBinary&, const FixedBinary&) = default;
  };
  struct Timestamp {
    DurationUnit unit;
    OptionalBox<std::string> timezone;
    friend bool operator==(const Timestamp&, const Timestamp&) = default;
  };
  struct Decimal128 {
    std::uint8_t precision;
    std::uint8_t scale;
    friend bool operator==(const Decimal128&, const Decimal128&) = default;
  };
  // List, LargeList, ListView, LargeListView and FixedList (only FixedList uses `length`).
  struct ListOf {
    Box<Field> value;
    std::int32_t length = 0;
    friend bool operator==(const ListOf&, const ListOf&) = default;
  };
  // Time32, Time64 and Duration.
  struct Unit {
    DurationUnit unit;
    friend bool operator==(const Unit&, const Unit&) = default;
  };
  struct Dictionary {
    Box<DataType> key;
    Box<DataType> value;
    friend bool operator==(const Dictionary&, const Dictionary&) = default;
  };
  struct Map {
    Box<Field> key;
    Box<Field> value;
    friend bool operator==(const Map&, const Map&) = default;
  };
  struct Struct {
    std::vector<Field> fields;
    friend bool operator==(const Struct&, const Struct&);
  };
  struct VectorEmbeddings {
    std::uint64_t dimensions;
    friend bool operator==(const VectorEmbeddings&, const VectorEmbeddings&) = default;
  };
  using Payload = std::variant<std::monostate, FixedBinary, Timestamp, Decimal128, ListOf, Unit, Dictionary, Map,
                               Struct, VectorEmbeddings>;

  // A kind without payload (is_plain(kind) must hold).
  static DataType plain(TypeKind kind);
  static DataType fixed_binary(std::int32_t length);
  static DataType timestamp(DurationUnit unit, std::optional<std::string> timezone);
  static DataType decimal128(std::uint8_t precision, std::uint8_t scale);
  // kind: List, LargeList, ListView or LargeListView.
  static DataType list_of(TypeKind kind, Field value);
  static DataType fixed_list(Field value, std::int32_t length);
  // kind: Time32, Time64 or Duration.
  static DataType with_unit(TypeKind kind, DurationUnit unit);
  static DataType dictionary(DataType key, DataType value);
  static DataType map(Field key, Field value);
  static DataType struct_of(std::vector<Field> fields);
  static DataType vector_embeddings(std::uint64_t dimensions);
  // A kind from the parts a reader collected (data_type_kinds.hpp); a kind without payload
  // takes none of them.
  static DataType of_parts(TypeKind kind, KindParts&& parts);

  // A placeholder (bool) for a record that a reader is still filling in.
  DataType();
  DataType(const DataType&);
  DataType(DataType&&) noexcept;
  DataType& operator=(const DataType&);
  DataType& operator=(DataType&&) noexcept;
  ~DataType();

  [[nodiscard]] TypeKind kind() const { return kind_; }
  [[nodiscard]] const Payload& payload() const { return payload_; }
  template <class P>
  [[nodiscard]] const P& as() const {
    return std::get<P>(payload_);
  }

  // How deeply data types nest inside this one (a plain type is 1).
  [[nodiscard]] size_t depth() const;

  friend bool operator==(const DataType& a, const DataType& b);

 private:
  DataType(TypeKind kind, Payload payload);
  TypeKind kind_;
  Payload payload_;
};

// The deepest data-type nesting that constructors and readers build, so that the recursive copies,
// comparisons and conversions of a type fit on the stack of any thread. As deep as JSON text may
// nest at all, and far beyond any real schema.
inline constexpr size_t kMaxDataTypeDepth = nesting::kWireDataType;

}  // namespace kvt::kvt_driver_wire_types

// Every user of the wire types names them by the short name wire (wire::Model, wire::DataType).
namespace kvt {
namespace wire = kvt_driver_wire_types;
}  // namespace kvt
