// Reading a data type from YAML. A scalar names a primitive type; a mapping holds exactly one
// entry whose key names a complex variant and whose value, the body, is a mapping of that
// variant's parameters. Every body follows one pattern: keys compared exactly on their text, keys
// the variant does not know skipped whole, a known key twice is "duplicate field", every key but
// "timezone" required ("missing field", first in declaration order), an empty plain scalar read
// as an empty mapping.
#include "yaml_schemas/data_types/data_type_yaml.hpp"

#include "result/try.hpp"
#include <array>
#include <limits>
#include <string>

#include "decode/messages.hpp"
#include "yaml_schemas/models/model_schemas.hpp"

namespace kvt::yaml_schemas {

namespace {

using decode::Found;
using yaml::Cursor;
using yaml::Event;
using yaml::EventKind;
using yaml::MapAccess;
using yaml::Result;
using yaml::Status;

template <class T>
Status store(std::optional<T>& slot, Result<T> value) {
  if (!value) return yaml::fail(std::move(value.error()));
  slot.emplace(std::move(*value));
  return {};
}

// The body of a variant: a mapping with the keys `keys` (a known key read once by
// `read(slot, cursor)`), other keys skipped unread; then the first key that is `required` but
// absent is reported. Failures of the body itself are placed where the body begins.
template <std::size_t N, class Read>
Status read_body(Cursor& cursor, std::string_view expected, const std::array<std::string_view, N>& keys,
                 const std::array<bool, N>& required, Read&& read) {
  return cursor.map(expected, [&](MapAccess& map) -> Status {
    std::array<bool, N> seen{};
    while (true) {
      KVT_TRY_ASSIGN(more, map.next());
      if (!more) break;
      KVT_TRY_ASSIGN(key, map.key("field identifier"));
      std::size_t slot = 0;
      while (slot < N && keys[slot] != key) ++slot;
      if (slot == N) {
        if (auto s = map.skip_value(); !s) return s;
        continue;
      }
      if (seen[slot]) return yaml::fail_message(decode::duplicate_field(keys[slot]));
      seen[slot] = true;
      if (auto s = map.value([&](Cursor& value) { return read(slot, value); }); !s) return s;
    }
    for (std::size_t slot = 0; slot < N; ++slot) {
      if (required[slot] && !seen[slot]) return yaml::fail_message(decode::missing_field(keys[slot]));
    }
    return {};
  });
}

// An unsigned integer parameter: a plain scalar (whatever its tag), or a literal block tagged
// !!int, in decimal, 0x, 0o or 0b form with an optional "+", up to `max`. Anything else is
// described as the core schema reads it.
Result<std::uint64_t> read_unsigned(Cursor& cursor, std::string_view expected, std::uint64_t max) {
  return cursor.node([&](const Event& e, Cursor& c) -> Result<std::uint64_t> {
    if (e.kind == EventKind::Scalar) {
      bool numeric = e.style == yaml::ScalarStyle::Plain ||
                     (e.style == yaml::ScalarStyle::Literal && c.document().tag(e) == yaml::kTagInt);
      if (numeric) {
        if (auto v = yaml::parse_unsigned(c.text(e))) {
          if (*v > max) return yaml::fail_message(decode::invalid_value(Found::unsigned_integer(*v), expected));
          return *v;
        }
      }
    }
    return yaml::fail(yaml::invalid_type_of(c.document(), e, expected));
  });
}

Result<std::uint64_t> read_usize(Cursor& c) { return read_unsigned(c, "usize", std::numeric_limits<std::uint64_t>::max()); }

Result<std::uint8_t> read_u8(Cursor& c) {
  KVT_TRY_ASSIGN(v, read_unsigned(c, "u8", 255));
  return static_cast<std::uint8_t>(v);
}

// A unit: its name as any scalar, or a local tag "!name" on a null node.
Result<DurationUnit> read_duration_unit_yaml(Cursor& cursor) {
  return cursor.enumeration("DurationUnit", [](yaml::VariantAccess& variant) -> Result<DurationUnit> {
    auto unit = duration_unit_from_name(variant.name());
    if (!unit) return yaml::fail(variant.unknown(kDurationUnitNames));
    KVT_TRY(variant.unit());
    return *unit;
  });
}

// A time zone: any scalar's text as written; a null gives none.
Result<std::optional<std::string>> read_timezone(Cursor& cursor) {
  return cursor.optional([](Cursor& c) -> Result<std::string> {
    KVT_TRY_ASSIGN(text, c.read_str("a string"));
    return std::string(text);
  });
}

std::string expected_body(ComplexKind kind) {
  return "struct variant ComplexType::" + std::string(kComplexTypeVariantNames[static_cast<std::size_t>(kind)]);
}

template <class V>
Result<ComplexType> unit_body(Cursor& c, std::string_view expected) {
  std::optional<DurationUnit> unit;
  KVT_TRY(read_body<1>(c, expected, {"unit"}, {true},
                       [&](std::size_t, Cursor& v) { return store(unit, read_duration_unit_yaml(v)); }));
  return ComplexType(V{*unit});
}

template <class V>
Result<ComplexType> list_like_body(Cursor& c, std::string_view expected) {
  std::optional<Field> element;
  KVT_TRY(read_body<1>(c, expected, {"value-type"}, {true},
                       [&](std::size_t, Cursor& v) { return store(element, records::Schema<Field>::read(v)); }));
  return ComplexType(V{std::move(*element)});
}

Result<ComplexType> fixed_binary_body(Cursor& c, std::string_view expected) {
  std::optional<std::uint64_t> length;
  KVT_TRY_ASSIGN(s, read_body<1>(c, expected, {"length"}, {true}, [&](std::size_t, Cursor& v) { return store(length, read_usize(v)); }));
  return ComplexType(ComplexType::FixedBinary{*length});
}

Result<ComplexType> vector_embeddings_body(Cursor& c, std::string_view expected) {
  std::optional<std::uint64_t> dimensions;
  KVT_TRY(read_body<1>(c, expected, {"dimensions"}, {true},
                       [&](std::size_t, Cursor& v) { return store(dimensions, read_usize(v)); }));
  return ComplexType(ComplexType::VectorEmbeddings{*dimensions});
}

Result<ComplexType> timestamp_body(Cursor& c, std::string_view expected) {
  std::optional<std::optional<std::string>> timezone;
  std::optional<DurationUnit> unit;
  KVT_TRY(read_body<2>(c, expected, {"timezone", "unit"}, {false, true}, [&](std::size_t slot, Cursor& v) {
    return slot == 0 ? store(timezone, read_timezone(v)) : store(unit, read_duration_unit_yaml(v));
  }));
  return ComplexType(ComplexType::Timestamp{timezone ? std::move(*timezone) : std::nullopt, *unit});
}

Result<ComplexType> struct_body(Cursor& c, std::string_view expected) {
  std::optional<std::vector<Field>> fields;
  KVT_TRY(read_body<1>(c, expected, {"fields"}, {true},
                       [&](std::size_t, Cursor& v) { return store(fields, records::Schema<std::vector<Field>>::read(v)); }));
  return ComplexType(ComplexType::Struct{std::move(*fields)});
}

Result<ComplexType> decimal128_body(Cursor& c, std::string_view expected) {
  std::optional<std::uint8_t> precision, scale;
  KVT_TRY(read_body<2>(c, expected, {"precision", "scale"}, {true, true},
                       [&](std::size_t slot, Cursor& v) { return store(slot == 0 ? precision : scale, read_u8(v)); }));
  return ComplexType(ComplexType::Decimal128{*precision, *scale});
}

Result<ComplexType> map_body(Cursor& c, std::string_view expected) {
  std::optional<Field> key, value;
  KVT_TRY(read_body<2>(c, expected, {"key-type", "value-type"}, {true, true},
                       [&](std::size_t slot, Cursor& v) { return store(slot == 0 ? key : value, records::Schema<Field>::read(v)); }));
  return ComplexType(ComplexType::Map{std::move(*key), std::move(*value)});
}

Result<ComplexType> dictionary_body(Cursor& c, std::string_view expected) {
  std::optional<DataType> key, value;
  KVT_TRY(read_body<2>(c, expected, {"key-type", "value-type"}, {true, true}, [&](std::size_t slot, Cursor& v) {
    return store(slot == 0 ? key : value, read_data_type_yaml(v));
  }));
  return ComplexType(ComplexType::Dictionary{std::move(*key), std::move(*value)});
}

Result<ComplexType> read_complex_body(ComplexKind kind, Cursor& c) {
  const std::string expected = expected_body(kind);
  using K = ComplexKind;
  switch (kind) {
    case K::FixedBinary: return fixed_binary_body(c, expected);
    case K::Timestamp: return timestamp_body(c, expected);
    case K::Duration: return unit_body<ComplexType::Duration>(c, expected);
    case K::Time32: return unit_body<ComplexType::Time32>(c, expected);
    case K::Time64: return unit_body<ComplexType::Time64>(c, expected);
    case K::List: return list_like_body<ComplexType::List>(c, expected);
    case K::LargeList: return list_like_body<ComplexType::LargeList>(c, expected);
    case K::ListView: return list_like_body<ComplexType::ListView>(c, expected);
    case K::LargeListView: return list_like_body<ComplexType::LargeListView>(c, expected);
    case K::Struct: return struct_body(c, expected);
    case K::Decimal128: return decimal128_body(c, expected);
    case K::Map: return map_body(c, expected);
    case K::Dictionary: return dictionary_body(c, expected);
    case K::VectorEmbeddings: return vector_embeddings_body(c, expected);
  }
  return yaml::fail_message("unknown complex type");
}

// The first entry names the variant and holds its body; entries after it are counted (by the
// mapping's end) and refused as a whole: "invalid length N, expected map containing 1 entry".
Result<DataType> read_complex_type_yaml(MapAccess& map) {
  KVT_TRY_ASSIGN(more, map.next());
  if (!more) return yaml::fail_message(decode::invalid_type(Found::of(Found::Kind::Map), "enum"));
  KVT_TRY_ASSIGN(key, map.key("variant identifier"));
  auto kind = complex_kind_from_key(key);
  if (!kind) return yaml::fail(map.key_error(decode::unknown_variant(key, kComplexTypeKeys)));
  KVT_TRY_ASSIGN(body, map.value([&](Cursor& c) { return read_complex_body(*kind, c); }));
  return DataType(std::move(body));
}

Result<DataType> read_primitive_type_yaml(const Event& e, Cursor& c) {
  auto resolved = yaml::resolve_scalar(c.document(), e, false);
  if (!resolved) return yaml::fail(resolved.error());
  if (resolved->kind != yaml::Resolved::Kind::Str) return yaml::fail(Cursor::invalid_type(*resolved, kExpectedDataType));
  if (auto p = primitive_type_from_name(resolved->text)) return DataType(*p);
  return yaml::fail_message(decode::unknown_variant(resolved->text, kPrimitiveTypeNames));
}

}  // namespace

Result<DataType> read_data_type_yaml(Cursor& cursor) {
  return cursor.node([](const Event& e, Cursor& c) -> Result<DataType> {
    // A local tag ("!list") would name an enumeration variant, which data types never are.
    if (!c.document().local_tag(e).empty())
      return yaml::fail_message(decode::invalid_type(Found::of(Found::Kind::Enum), kExpectedDataType));
    switch (e.kind) {
      case EventKind::Scalar: return read_primitive_type_yaml(e, c);
      case EventKind::SequenceStart:
        // Entering the sequence spends a level like any other, so a deep sequence reports the
        // nesting budget first.
        KVT_TRY(c.enter(e.mark));
        c.leave();
        return yaml::fail_message(decode::invalid_type(Found::of(Found::Kind::Seq), kExpectedDataType));
      case EventKind::MappingStart:
        return c.visit_mapping(e, [](MapAccess& map) { return read_complex_type_yaml(map); });
      case EventKind::Void:
        return yaml::fail_message(decode::invalid_type(Found::of(Found::Kind::Unit), kExpectedDataType));
      default: return yaml::fail(yaml::Error::syntax("unexpected end of a collection"));
    }
  });
}

}  // namespace kvt::yaml_schemas
