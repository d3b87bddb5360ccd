/*
 * Provides names, equality, stable hashes and nesting depth for data types. A DataType is either a
 * primitive or a ComplexType, whose variants may hold further fields and data types, so all three
 * operations recurse through both. Equality and write_hash_input must look at the same members of
 * each variant, or equal types could hash differently. Their visitors choose a branch at compile
 * time and end in a catch-all, so a new variant has to be checked against each of them.
 */
#include "yaml_schemas/data_types/data_type.hpp"

#include <algorithm>

#include "records_declare/name_table.hpp"
#include "stable_hash/siphash.hpp"

namespace kvt::yaml_schemas {

namespace {

// The primitive type names, looked up for every column that names its type.
constexpr records::NameTable<kPrimitiveTypeNames.size()> kPrimitiveNames = [] {
  // Each name maps to its own position, which primitive_type_from_name casts straight to
  // PrimitiveType. The name list must therefore follow the order of the enumerators, as name_of
  // also assumes: the name at position 2 belongs to the enumerator with value 2.
  std::array<int, kPrimitiveTypeNames.size()> types{};
  for (std::size_t i = 0; i < types.size(); ++i) types[i] = static_cast<int>(i);
  return records::NameTable<kPrimitiveTypeNames.size()>(kPrimitiveTypeNames, types);
}();

// Python reserves -1 as the error result of a hash function, so a hash with all 64 bits set, which
// reads as -1 when signed, is returned as -2. Other values pass unchanged.
std::int64_t finish_signed(const stable_hash::SipHasher& hasher) {
  auto h = static_cast<std::int64_t>(hasher.finish());
  return h == -1 ? -2 : h;
}

}  // namespace

DataType::~DataType() = default;

// The enumerator is used as an index without a range check, so it must be a declared one.
std::string_view name_of(PrimitiveType type) { return kPrimitiveTypeNames[static_cast<std::size_t>(type)]; }
std::string_view name_of(DurationUnit unit) { return kDurationUnitNames[static_cast<std::size_t>(unit)]; }

std::optional<PrimitiveType> primitive_type_from_name(std::string_view name) {
  const int type = kPrimitiveNames.find(name);
  // A negative result means the name is not in the table; it must not reach the cast.
  if (type < 0) return std::nullopt;
  return static_cast<PrimitiveType>(type);
}

bool operator==(const ComplexType& a, const ComplexType& b) {
  // Past this check both sides hold the same variant, which std::get below relies on: it throws
  // std::bad_variant_access when the alternatives differ.
  if (a.ordinal() != b.ordinal()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b.value);
        if constexpr (std::is_same_v<T, ComplexType::FixedBinary>) {
          return x.length == y.length;
        } else if constexpr (std::is_same_v<T, ComplexType::Timestamp>) {
          return x.timezone == y.timezone && x.unit == y.unit;
        } else if constexpr (std::is_same_v<T, ComplexType::Duration> || std::is_same_v<T, ComplexType::Time32> ||
                             std::is_same_v<T, ComplexType::Time64>) {
          return x.unit == y.unit;
        } else if constexpr (std::is_same_v<T, ComplexType::Struct>) {
          // The fields are compared in order, so two structs with the same fields in a different
          // order are unequal. The hash input follows the order too.
          return x.fields == y.fields;
        } else if constexpr (std::is_same_v<T, ComplexType::Decimal128>) {
          return x.precision == y.precision && x.scale == y.scale;
        } else if constexpr (std::is_same_v<T, ComplexType::Map> || std::is_same_v<T, ComplexType::Dictionary>) {
          // The pointers are dereferenced so that contents and not addresses are compared. They
          // must not be null, here and in the hash and depth functions.
          return *x.key_type == *y.key_type && *x.value_type == *y.value_type;
        } else if constexpr (std::is_same_v<T, ComplexType::VectorEmbeddings>) {
          return x.dimensions == y.dimensions;
        } else {
          return *x.value_type == *y.value_type;  // the four list-like variants
        }
      },
      a.value);
}

bool operator==(const DataType& a, const DataType& b) {
  if (a.is_primitive() != b.is_primitive()) return false;
  // Both sides are of the same sort by now, so b.primitive() is not null here, and neither
  // complex() is null below.
  if (const auto* p = a.primitive()) return *p == *b.primitive();
  return *a.complex() == *b.complex();
}

// The hash input, all integers little-endian:
//   the DataType ordinal (8 bytes: 0 primitive, 1 complex), then for a primitive its ordinal (8 bytes); for a complex type
//   its variant ordinal (8 bytes) and its fields in declaration order: integers of 64 bits as 8
//   bytes, precision and scale as one byte each, a unit as its ordinal (8 bytes), an optional time
//   zone as 0 (8 bytes) or 1 (8 bytes) followed by its UTF-8 bytes and 0xFF, a struct's field count
//   (8 bytes) before its fields, nested fields and data types by their own hash input.
void write_hash_input(stable_hash::SipHasher& hasher, const ComplexType& type) {
  hasher.write_u64(type.ordinal());
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, ComplexType::FixedBinary>) {
          hasher.write_u64(x.length);
        } else if constexpr (std::is_same_v<T, ComplexType::Timestamp>) {
          // The leading 0 or 1 keeps a missing zone apart from an empty one. For "UTC" the input
          // is 1, the three letters and 0xFF, then the unit; with no zone it is 0, then the unit.
          if (x.timezone) {
            hasher.write_u64(1);
            hasher.write_str(*x.timezone);
          } else {
            hasher.write_u64(0);
          }
          hasher.write_u64(static_cast<std::uint64_t>(x.unit));
        } else if constexpr (std::is_same_v<T, ComplexType::Duration> || std::is_same_v<T, ComplexType::Time32> ||
                             std::is_same_v<T, ComplexType::Time64>) {
          hasher.write_u64(static_cast<std::uint64_t>(x.unit));
        } else if constexpr (std::is_same_v<T, ComplexType::Struct>) {
          // The count marks where a struct ends. Without it, a field that closes a nested struct
          // and one that follows that struct in its parent could give the same input.
          hasher.write_u64(x.fields.size());
          for (const Field& f : x.fields) write_hash_input(hasher, f);
        } else if constexpr (std::is_same_v<T, ComplexType::Decimal128>) {
          // Single bytes, unlike the other numbers: precision 10 and scale 2 add 0A 02. Widening
          // them would change the hash of each decimal type.
          hasher.write_u8(x.precision);
          hasher.write_u8(x.scale);
        } else if constexpr (std::is_same_v<T, ComplexType::Map> || std::is_same_v<T, ComplexType::Dictionary>) {
          write_hash_input(hasher, *x.key_type);
          write_hash_input(hasher, *x.value_type);
        } else if constexpr (std::is_same_v<T, ComplexType::VectorEmbeddings>) {
          hasher.write_u64(x.dimensions);
        } else {
          write_hash_input(hasher, *x.value_type);
        }
      },
      type.value);
}

void write_hash_input(stable_hash::SipHasher& hasher, const DataType& type) {
  // Written before either form, since a primitive and a complex type can share an ordinal. The
  // values follow the order of the hash layout and must stay fixed for hashes to remain stable.
  hasher.write_u64(type.is_primitive() ? 0 : 1);
  if (const auto* p = type.primitive()) {
    hasher.write_u64(static_cast<std::uint64_t>(*p));
  } else {
    write_hash_input(hasher, *type.complex());
  }
}

std::int64_t stable_hash(const DataType& type) {
  stable_hash::SipHasher hasher = stable_hash::stable_hasher();
  write_hash_input(hasher, type);
  return finish_signed(hasher);
}

// Hashes the ordinal alone, without the leading 0 that a DataType adds: for ordinal 3 the input is
// 3 here, but 0 and then 3 for the DataType holding it. The two hashes are not interchangeable.
std::int64_t stable_hash(PrimitiveType type) {
  stable_hash::SipHasher hasher = stable_hash::stable_hasher();
  hasher.write_u64(static_cast<std::uint64_t>(type));
  return finish_signed(hasher);
}

// A primitive counts as one level, and each complex type adds one to its deepest part. A struct
// with one string field has depth 2, and a list of such structs depth 3.
int nesting_depth(const DataType& type) {
  const ComplexType* complex = type.complex();
  return complex == nullptr ? 1 : nesting_depth(*complex);
}

int nesting_depth(const ComplexType& complex) {
  int inner = std::visit(
      [](const auto& x) -> int {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, ComplexType::Struct>) {
          // Stays 0 for a struct without fields, which then has depth 1, like a primitive.
          int deepest = 0;
          for (const Field& f : x.fields) deepest = std::max(deepest, nesting_depth(f.data_type));
          return deepest;
        } else if constexpr (std::is_same_v<T, ComplexType::Map>) {
          // The key and value of a Map are fields, so their type is one member further in. Those
          // of a Dictionary, below, are data types themselves.
          return std::max(nesting_depth(x.key_type->data_type), nesting_depth(x.value_type->data_type));
        } else if constexpr (std::is_same_v<T, ComplexType::Dictionary>) {
          return std::max(nesting_depth(*x.key_type), nesting_depth(*x.value_type));
        } else if constexpr (requires { x.value_type->data_type; }) {
          // The requires test picks the variants whose value_type points to something with a
          // data_type, without naming them. A variant that does not fit lands in the last branch
          // and counts as having nothing nested.
          return nesting_depth(x.value_type->data_type);
        } else {
          return 0;
        }
      },
      complex.value);
  // The added level is this complex type itself, so the result is at least 1.
  return 1 + inner;
}

}  // namespace kvt::yaml_schemas
