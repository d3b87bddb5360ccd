// The wire data type in JSON: a plain name (any letter case), or an object with one key naming a
// parameterised kind and an object of its properties.
#include "kvt_driver_wire_types/json.hpp"

#include "result/try.hpp"
#include <array>
#include <optional>

#include "unicode_case/lowercase.hpp"

namespace kvt::json {

using decode::Found;
using wire::DataType;
using wire::TypeKind;

namespace {

// The kinds an object may name, in the order the unknown-key message lists their keys.
constexpr std::array<TypeKind, 15> kObjectKinds = {
    TypeKind::Decimal128, TypeKind::FixedBinary, TypeKind::List,     TypeKind::FixedList,  TypeKind::LargeList,
    TypeKind::ListView,   TypeKind::LargeListView, TypeKind::Timestamp, TypeKind::Time32,  TypeKind::Time64,
    TypeKind::Duration,   TypeKind::Map,         TypeKind::Dictionary, TypeKind::Struct,   TypeKind::VectorEmbeddings,
};
constexpr std::array<std::string_view, 15> kObjectKeys = [] {
  std::array<std::string_view, 15> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = wire::kind_name(kObjectKinds[i]);
  return keys;
}();

namespace keys = wire::property_key;
// The underscore spellings of the dashed keys, read in JSON only.
constexpr std::string_view kValueTypeUnderscored = "value_type";
constexpr std::string_view kKeyTypeUnderscored = "key_type";

constexpr std::string_view kExpecting = "expecting a valid data type";

// Nested data types are read recursively from trees; text is bounded by the reader's own limit,
// but a tree handed in by native code is not, so the depth is counted here too.
thread_local std::size_t tree_depth = 0;

struct DepthGuard {
  DepthGuard() { ++tree_depth; }
  ~DepthGuard() { --tree_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// A short ASCII name (every name, in practice) lowered into `buffer`: a name is read for each field
// of every model, and this costs no allocation. None for other text, which takes the full Unicode
// lowering: that can map a non-ASCII letter onto an ASCII one (the Kelvin sign onto `k`).
std::optional<std::string_view> ascii_lowered(std::string_view text, std::array<char, 32>& buffer) {
  if (text.size() > buffer.size()) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) return std::nullopt;
    buffer[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
  return std::string_view(buffer.data(), text.size());
}

Error unsupported(std::string_view lower) {
  return Error::data("invalid conversion type: " + std::string(lower) + " not supported");
}

// The plain kind a name gives in any letter case. Producers write names in lower case: the text is
// looked up as it stands first (a lower-case name is its own lowering), and lowered only when that
// fails.
Result<TypeKind> plain_kind_of(std::string_view text) {
  if (auto kind = wire::plain_kind(text)) return *kind;
  std::array<char, 32> buffer;
  if (auto lower = ascii_lowered(text, buffer)) {
    if (auto kind = wire::plain_kind(*lower)) return *kind;
    return fail(unsupported(*lower));
  }
  const std::string lower = unicode_case::to_lowercase(text);
  if (auto kind = wire::plain_kind(lower)) return *kind;
  return fail(unsupported(lower));
}

Result<DataType> from_name(std::string_view text) {
  KVT_TRY_ASSIGN(kind, plain_kind_of(text));
  return DataType::plain(kind);
}

// A property that is required and has a dashed and an underscore spelling; the dashed one wins
// when both are there, even when it is the bad one.
Result<const Value*> twin(const Object& props, std::string_view dashed, std::string_view underscored) {
  if (const Value* v = props.find(dashed)) return v;
  if (const Value* v = props.find(underscored)) return v;
  return fail(Error::data("missing field `" + std::string(dashed) + "` (or `" + std::string(underscored) + "`)"));
}

Result<const Value*> required(const Object& props, std::string_view key) {
  if (const Value* v = props.find(key)) return v;
  return fail(missing_field_error(key));
}

template <class T>
Result<T> property(const Object& props, std::string_view key) {
  KVT_TRY_ASSIGN(v, required(props, key));
  return Codec<T>::read(*v, Tree::value);
}

Result<wire::Field> field_property(const Object& props, std::string_view dashed, std::string_view underscored) {
  KVT_TRY_ASSIGN(v, twin(props, dashed, underscored));
  return wire::read_wire_field_from_value(*v);
}

Result<DataType> type_property(const Object& props, std::string_view dashed, std::string_view underscored) {
  KVT_TRY_ASSIGN(v, twin(props, dashed, underscored));
  return Codec<DataType>::read(*v, Tree::value);
}

Result<wire::DurationUnit> unit_property(const Object& props) {
  KVT_TRY_ASSIGN(v, required(props, keys::unit));
  return Codec<wire::DurationUnit>::read(*v, Tree::value);
}

std::string_view not_an_object_message(TypeKind kind) {
  switch (kind) {
    case TypeKind::FixedBinary: return "missing fixed_binary properties";
    case TypeKind::Decimal128: return "missing decimal128";
    case TypeKind::Timestamp: return "missing timestamp properties";
    case TypeKind::Struct: return "missing struct properties";
    case TypeKind::VectorEmbeddings: return "missing vector_embeddings properties";
    default: return "expected object property";
  }
}

// The kind named by the object's key and its properties, read in the order of the wire grammar.
Result<DataType> from_entry(std::string_view key, const Value& value) {
  std::size_t i = 0;
  while (i < kObjectKeys.size() && kObjectKeys[i] != key) ++i;
  if (i == kObjectKeys.size()) return fail(unknown_variant_error(key, kObjectKeys));
  TypeKind kind = kObjectKinds[i];
  const Object* props = value.as_object();
  if (props == nullptr) return fail(Error::data(std::string(not_an_object_message(kind))));

  switch (kind) {
    case TypeKind::FixedBinary: {
      KVT_TRY_ASSIGN(length, property<std::int32_t>(*props, keys::length));
      return DataType::fixed_binary(length);
    }
    case TypeKind::Decimal128: {
      KVT_TRY_ASSIGN(precision, property<std::uint8_t>(*props, keys::precision));
      std::optional<std::uint8_t> scale;
      if (const Value* v = props->find(keys::scale)) {
        KVT_TRY_ASSIGN(s, Codec<std::optional<std::uint8_t>>::read(*v, Tree::value));
        scale = s;
      }
      return DataType::decimal128(precision, scale.value_or(0));
    }
    case TypeKind::List:
    case TypeKind::LargeList:
    case TypeKind::ListView:
    case TypeKind::LargeListView: {
      KVT_TRY_ASSIGN(field, field_property(*props, keys::value_type, kValueTypeUnderscored));
      return DataType::list_of(kind, std::move(field));
    }
    case TypeKind::FixedList: {
      KVT_TRY_ASSIGN(field, field_property(*props, keys::value_type, kValueTypeUnderscored));
      KVT_TRY_ASSIGN(length, property<std::int32_t>(*props, keys::length));
      return DataType::fixed_list(std::move(field), length);
    }
    case TypeKind::Timestamp: {
      KVT_TRY_ASSIGN(unit, unit_property(*props));
      std::optional<std::string> timezone;
      if (const Value* v = props->find(keys::timezone)) {
        KVT_TRY_ASSIGN(tz, Codec<std::optional<std::string>>::read(*v, Tree::value));
        timezone = std::move(tz);
      }
      return DataType::timestamp(unit, std::move(timezone));
    }
    case TypeKind::Time32:
    case TypeKind::Time64:
    case TypeKind::Duration: {
      KVT_TRY_ASSIGN(unit, unit_property(*props));
      return DataType::with_unit(kind, unit);
    }
    case TypeKind::Map: {
      KVT_TRY_ASSIGN(key_field, field_property(*props, keys::key_type, kKeyTypeUnderscored));
      KVT_TRY_ASSIGN(value_field, field_property(*props, keys::value_type, kValueTypeUnderscored));
      return DataType::map(std::move(key_field), std::move(value_field));
    }
    case TypeKind::Dictionary: {
      KVT_TRY_ASSIGN(key_type, type_property(*props, keys::key_type, kKeyTypeUnderscored));
      KVT_TRY_ASSIGN(value_type, type_property(*props, keys::value_type, kValueTypeUnderscored));
      return DataType::dictionary(std::move(key_type), std::move(value_type));
    }
    case TypeKind::Struct: {
      KVT_TRY_ASSIGN(fields, required(*props, keys::fields));
      KVT_TRY_ASSIGN(list, wire::read_wire_field_json_value(*fields));
      return DataType::struct_of(std::move(list));
    }
    default: {  // VectorEmbeddings
      KVT_TRY_ASSIGN(dimensions, property<std::uint64_t>(*props, keys::dimensions));
      return DataType::vector_embeddings(dimensions);
    }
  }
}

}  // namespace

Result<wire::DurationUnit> Codec<wire::DurationUnit>::read(const Value& v, Tree mode) {
  auto by_name = [](std::string_view name) -> Result<wire::DurationUnit> {
    if (auto unit = wire::duration_unit_from_text(name)) return *unit;
    return fail(unknown_variant_error(name, wire::kDurationUnitTexts));
  };
  if (const json::String* s = v.as_string()) return by_name(*s);
  if (const Object* o = v.as_object()) {
    if (o->size() != 1) return fail(invalid_value_error(Found::of(Found::Kind::Map), "map with a single key"));
    auto unit = by_name((*o)[0].key);
    if (!unit) return unit;
    const Value& under = (*o)[0].value;
    if (!under.is_null()) return fail(invalid_type_error(found(under, mode), "unit variant"));
    return unit;
  }
  return fail(invalid_type_error(found(v, mode), "string or map"));
}

Result<DataType> Codec<DataType>::read(const Value& v, Tree mode) {
  DepthGuard guard;
  if (tree_depth > wire::kMaxDataTypeDepth) return fail(Error::data("recursion limit exceeded"));
  if (const json::String* s = v.as_string()) return from_name(*s);
  const Object* object = v.as_object();
  if (object == nullptr) return fail(invalid_type_error(found(v, mode), kExpecting));
  if (object->empty()) return fail(Error::data("no map values found"));
  const Member& first = (*object)[0];
  // The entry's value as a JSON value: buffered content keeps repeated keys, a JSON value keeps the
  // last of them.
  Result<DataType> out = [&] {
    if (is_buffered(mode)) return from_entry(first.key, deduplicated(first.value));
    return from_entry(first.key, first.value);
  }();
  if (!out) return out;
  if (object->size() > 1) {
    return fail(invalid_length_error(object->size(), mode == Tree::value ? "fewer elements in map" : "1 element in map"));
  }
  return out;
}

Result<DataType> Codec<DataType>::read(TextReader& r) {
  Result<DataType> out(std::in_place);
  KVT_TRY(read_into(r, *out));
  return out;
}

Status Codec<DataType>::read_into(TextReader& r, DataType& out) {
  KVT_TRY_ASSIGN(c, detail::start_of_value(r));
  if (c == '"') {
    // A plain name, set in place: it names the type of nearly every column.
    r.eat();
    KVT_TRY_ASSIGN(text, r.parse_string());
    auto kind = plain_kind_of(text);
    if (!kind) return fail(r.fix(std::move(kind.error())));
    out = DataType::plain(*kind);
    return {};
  }
  if (c != '{') return fail(r.invalid_type(kExpecting));
  // The first entry's value is read whole before its key is looked at; a second entry is the
  // reader's "trailing comma" where the object should have closed.
  auto read = r.in_object<DataType>([](TextReader::Map& map) -> Result<DataType> {
    KVT_TRY_ASSIGN(key, map.next_key());
    if (!key) return fail(Error::data("no map values found"));
    std::string name(*key);
    KVT_TRY(map.colon());
    KVT_TRY_ASSIGN(value, map.reader().parse_value(Duplicates::last_wins));
    DepthGuard guard;
    return from_entry(name, value);
  });
  if (!read) return fail(r.fix(std::move(read.error())));
  out = std::move(*read);
  return {};
}

}  // namespace kvt::json
