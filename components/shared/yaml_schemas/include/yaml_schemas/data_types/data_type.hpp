#pragma once
// The manifest's data-type language: a data type is either a primitive type named by one word
// ("string", "int64") or one of fourteen parameterised complex types. Complex types hold fields
// (`Field`, field.hpp) and fields hold a data type again, so the two form one recursive tree in
// which every node is owned by exactly one parent: copying copies the whole tree.
//
// The orders of the enumerations and variants below are part of the interface: Python's int() of
// a member, the hash input and every list of names in messages follow them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "nesting/limits.hpp"
#include "box/box.hpp"
#include "box/optional_box.hpp"

namespace kvt::stable_hash {
class SipHasher;
}

namespace kvt::yaml_schemas {

struct Field;
struct DataType;

enum class PrimitiveType : std::uint8_t {
  String, Utf8, Bool, Date, Number, Int, Float, Double, Vector, Uint8, Uint16, Uint32, Uint64, Int8,
  Int16, Int32, Int64, Float16, Float32, Float64, Date32, Date64, Binary, LargeBinary, LargeString,
  LargeUtf8, BinaryView, StringView,
};

// The one name of each member, read and written in files and dicts.
inline constexpr std::array<std::string_view, 28> kPrimitiveTypeNames = {
    "string", "utf8",    "bool",    "date",    "number",  "int",    "float",        "double",
    "vector", "uint8",   "uint16",  "uint32",  "uint64",  "int8",   "int16",        "int32",
    "int64",  "float16", "float32", "float64", "date32",  "date64", "binary",       "large_binary",
    "large_string", "large_utf8", "binary_view", "string_view",
};

enum class DurationUnit : std::uint8_t { Milliseconds, Microseconds, Nanoseconds, Seconds };

inline constexpr std::array<std::string_view, 4> kDurationUnitNames = {"ms", "us", "ns", "s"};

// The parameters of each complex variant. They are declared before ComplexType rather than inside
// it, so that they are complete (default member initializers included) wherever the variant is
// made: readers build them member by member from a default value.
namespace complex_types {

struct FixedBinary {
  std::uint64_t length = 0;
};
struct Timestamp {
  std::optional<std::string> timezone;
  DurationUnit unit = DurationUnit::Milliseconds;
};
struct Duration {
  DurationUnit unit = DurationUnit::Milliseconds;
};
struct Time32 {
  DurationUnit unit = DurationUnit::Milliseconds;
};
struct Time64 {
  DurationUnit unit = DurationUnit::Milliseconds;
};
struct List {
  Box<Field> value_type;
};
struct LargeList {
  Box<Field> value_type;
};
struct ListView {
  Box<Field> value_type;
};
struct LargeListView {
  Box<Field> value_type;
};
struct Struct {
  std::vector<Field> fields;
};
struct Decimal128 {
  std::uint8_t precision = 0;
  std::uint8_t scale = 0;
};
struct Map {
  Box<Field> key_type;
  Box<Field> value_type;
};
struct Dictionary {
  Box<DataType> key_type;
  Box<DataType> value_type;
};
struct VectorEmbeddings {
  std::uint64_t dimensions = 0;
};

}  // namespace complex_types

struct ComplexType {
  using FixedBinary = complex_types::FixedBinary;
  using Timestamp = complex_types::Timestamp;
  using Duration = complex_types::Duration;
  using Time32 = complex_types::Time32;
  using Time64 = complex_types::Time64;
  using List = complex_types::List;
  using LargeList = complex_types::LargeList;
  using ListView = complex_types::ListView;
  using LargeListView = complex_types::LargeListView;
  using Struct = complex_types::Struct;
  using Decimal128 = complex_types::Decimal128;
  using Map = complex_types::Map;
  using Dictionary = complex_types::Dictionary;
  using VectorEmbeddings = complex_types::VectorEmbeddings;

  // The alternatives in declaration order: index() is the variant's ordinal.
  using Value = std::variant<FixedBinary, Timestamp, Duration, Time32, Time64, List, LargeList, ListView,
                             LargeListView, Struct, Decimal128, Map, Dictionary, VectorEmbeddings>;
  Value value;

  // Any alternative converts implicitly, like the value it is. A DataType is none of them; it is
  // ruled out first because asking the variant about it would ask this constraint again (Dictionary
  // holds data types), which some compilers reject as a constraint that depends on itself.
  template <class V>
    requires(!std::is_same_v<std::remove_cvref_t<V>, ComplexType> &&
             !std::is_same_v<std::remove_cvref_t<V>, DataType> && std::is_constructible_v<Value, V>)
  ComplexType(V&& v) : value(std::forward<V>(v)) {}  // NOLINT

  [[nodiscard]] std::size_t ordinal() const { return value.index(); }
};

// The variant ordinals by name, for switches over ComplexType::ordinal().
enum class ComplexKind : std::uint8_t {
  FixedBinary, Timestamp, Duration, Time32, Time64, List, LargeList, ListView, LargeListView, Struct,
  Decimal128, Map, Dictionary, VectorEmbeddings,
};

// The single key under which each variant is read and written in files and dicts: the names of
// the complex-type union (data_type_schema.hpp).
inline constexpr std::array<std::string_view, 14> kComplexTypeKeys = {
    "binary",          "timestamp", "duration",   "time32", "time64",     "list",       "large_list",
    "list_view",       "large_list_view", "struct", "decimal128", "map", "dictionary", "vector_embeddings",
};

// The variants' own names, as messages and Python class names use them.
inline constexpr std::array<std::string_view, 14> kComplexTypeVariantNames = {
    "FixedBinary", "Timestamp",  "Duration", "Time32",     "Time64", "List",       "LargeList",
    "ListView",    "LargeListView", "Struct", "Decimal128", "Map",    "Dictionary", "VectorEmbeddings",
};

// What the file and dict readers say they expected where a value is no data type.
inline constexpr std::string_view kExpectedDataType = "a primitive type or complex type";

// Most data types are primitive: a complex one is kept on the heap, so that a data type is two
// words wide (an attribute holds one inline). Copying copies the whole tree.
struct DataType {
  // Defined in field.hpp, after `Field`: constructing the box may destroy a complex type, which
  // needs every type the complex variants own complete.
  DataType(PrimitiveType p);  // NOLINT: implicit like a value
  DataType(ComplexType c);    // NOLINT
  DataType(const DataType&) = default;
  DataType(DataType&&) noexcept = default;
  DataType& operator=(const DataType&) = default;
  DataType& operator=(DataType&&) noexcept = default;
  // Out of line, in one place: dropping a complex type walks the whole tree.
  ~DataType();

  [[nodiscard]] bool is_primitive() const { return !complex_.has_value(); }
  [[nodiscard]] const PrimitiveType* primitive() const { return complex_ ? nullptr : &primitive_; }
  [[nodiscard]] const ComplexType* complex() const { return complex_ ? &*complex_ : nullptr; }

 private:
  PrimitiveType primitive_ = PrimitiveType::String;  // when no complex type is held
  OptionalBox<ComplexType> complex_;
};

// How deeply data types may nest (a dictionary in a dictionary, a list whose element field is a
// list, ...). Deeper values are refused wherever Python hands one in, so that copying, comparing,
// hashing, writing and dropping a value never run out of stack.
inline constexpr int kMaxDataTypeDepth = nesting::kSchemaDataType;

// The nesting depth of a value: 1 for a type that holds no other type.
int nesting_depth(const DataType& type);
int nesting_depth(const ComplexType& type);

// Name tables (exact, case-sensitive lookups; no aliases). The complex-type keys and the duration
// units are read and written through their declared tables (data_type_schema.hpp).
std::string_view name_of(PrimitiveType type);
std::string_view name_of(DurationUnit unit);
std::optional<PrimitiveType> primitive_type_from_name(std::string_view name);

// Structural equality: same variant and pairwise equal fields in declaration order.
bool operator==(const ComplexType& a, const ComplexType& b);
bool operator==(const DataType& a, const DataType& b);

// The hash input of a value (see the byte layout in data_type.cpp), written into `hasher`.
void write_hash_input(stable_hash::SipHasher& hasher, const DataType& type);
void write_hash_input(stable_hash::SipHasher& hasher, const ComplexType& type);
// The stable hash of a data type: SipHash-1-3 with a zero key over the hash input, as a signed
// integer (-1 reserved by Python is never returned: it becomes -2).
std::int64_t stable_hash(const DataType& type);
std::int64_t stable_hash(PrimitiveType type);

}  // namespace kvt::yaml_schemas

// Every user of data-type values needs `Field` complete (the variants own fields), so the field
// record comes with this header.
#include "yaml_schemas/models/field.hpp"
