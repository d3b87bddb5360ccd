// The wire data type in JSON: a plain name (any letter case), or an object with one key naming a
// parameterised kind and an object of its properties.
#include "kvt_driver_wire_types/json.hpp"

#include "kvt_driver_wire_types/data_type_kinds.hpp"

#include "result/try.hpp"
#include <array>
#include <optional>

#include "unicode_case/lowercase.hpp"

namespace kvt::json {

using decode::Found;
using wire::DataType;
using wire::TypeKind;

namespace {

using wire::KindPart;

// The names an object may give, in the table's order (the unknown-key message lists them so).
constexpr std::array<std::string_view, wire::kWireKinds.size()> kObjectKeys = [] {
  std::array<std::string_view, wire::kWireKinds.size()> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = wire::kind_name(wire::kWireKinds[i].kind);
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
Status read_to(const Value& v, T& out) {
  KVT_TRY_ASSIGN(value, Codec<T>::read(v, Tree::value));
  out = std::move(value);
  return {};
}

// One part of the kind's properties into `parts`. The two dashed keys are also read with an
// underscore; the time zone and the scale may be absent or null.
Status read_part(const Object& props, KindPart part, wire::KindParts& parts) {
  switch (part) {
    case KindPart::value_field:
    case KindPart::key_field: {
      const bool value = part == KindPart::value_field;
      KVT_TRY_ASSIGN(v, twin(props, wire::part_key(part), value ? kValueTypeUnderscored : kKeyTypeUnderscored));
      KVT_TRY_ASSIGN(field, wire::read_wire_field_from_value(*v));
      (value ? parts.value_field : parts.key_field) = std::move(field);
      return {};
    }
    case KindPart::value_type:
    case KindPart::key_type: {
      const bool value = part == KindPart::value_type;
      KVT_TRY_ASSIGN(v, twin(props, wire::part_key(part), value ? kValueTypeUnderscored : kKeyTypeUnderscored));
      KVT_TRY_ASSIGN(type, Codec<DataType>::read(*v, Tree::value));
      (value ? parts.value_type : parts.key_type) = std::move(type);
      return {};
    }
    case KindPart::timezone:
      if (const Value* v = props.find(keys::timezone)) return read_to(*v, parts.timezone);
      return {};
    case KindPart::scale:
      if (const Value* v = props.find(keys::scale)) {
        KVT_TRY_ASSIGN(scale, Codec<std::optional<std::uint8_t>>::read(*v, Tree::value));
        parts.scale = scale.value_or(0);
      }
      return {};
    default:
      break;
  }
  KVT_TRY_ASSIGN(v, required(props, wire::part_key(part)));
  switch (part) {
    case KindPart::length: return read_to(*v, parts.length);
    case KindPart::unit: return read_to(*v, parts.unit);
    case KindPart::precision: return read_to(*v, parts.precision);
    case KindPart::dimensions: return read_to(*v, parts.dimensions);
    default: {  // fields
      KVT_TRY_ASSIGN(list, wire::read_wire_field_json_value(*v));
      parts.fields = std::move(list);
      return {};
    }
  }
}

// The kind named by the object's key and its properties, read in the table's order.
Result<DataType> from_entry(std::string_view key, const Value& value) {
  std::size_t i = 0;
  while (i < kObjectKeys.size() && kObjectKeys[i] != key) ++i;
  if (i == kObjectKeys.size()) return fail(unknown_variant_error(key, kObjectKeys));
  const wire::WireKind& kind = wire::kWireKinds[i];
  const Object* props = value.as_object();
  if (props == nullptr) return fail(Error::data(std::string(kind.json_not_an_object)));
  wire::KindParts parts;
  for (KindPart part : kind.parts) KVT_TRY(read_part(*props, part, parts));
  return DataType::of_parts(kind.kind, std::move(parts));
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
