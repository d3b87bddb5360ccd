// Reading a data type from YAML. A scalar names a primitive type; a mapping holds exactly one
// entry whose key names a complex variant and whose value, the body, is a mapping of that
// variant's parameters, read as the variant's declared record (data_type_schema.hpp).
#include "yaml_schemas/data_types/data_type_yaml.hpp"

#include <span>
#include <string>
#include <string_view>

#include "decode/messages.hpp"
#include "records_declare/read_union.hpp"
#include "result/try.hpp"
#include "yaml_schemas/models/model_schemas.hpp"

namespace kvt::yaml_schemas {

namespace {

using decode::Found;
using yaml::Cursor;
using yaml::Event;
using yaml::EventKind;
using yaml::MapAccess;
using yaml::Result;

// The variant of a complex type: the key of the mapping's first entry names it ("variant
// identifier"; an unknown key is refused at the key) and the entry's value is its body. Entries
// after the first are counted by the mapping's end and refused as a whole: "invalid length N,
// expected map containing 1 entry".
class YamlComplexVariant {
 public:
  using Error = yaml::Error;
  explicit YamlComplexVariant(MapAccess& map) : map_(map) {}

  Result<records::EntryKey> variant_name() {
    KVT_TRY_ASSIGN(more, map_.next());
    if (!more) return yaml::fail_message(decode::invalid_type(Found::of(Found::Kind::Map), "enum"));
    KVT_TRY_ASSIGN(key, map_.key("variant identifier"));
    return records::EntryKey{key};
  }
  [[nodiscard]] Error unknown_variant(const records::EntryKey& key, std::span<const std::string_view> expected) const {
    return map_.key_error(decode::unknown_variant(key.text, expected));
  }
  template <class Body>
  Result<Body> content(std::string_view) {
    return map_.value([](Cursor& c) { return records::Schema<Body>::read(c); });
  }
  static Error message(std::string text) { return Error::message(std::move(text)); }

 private:
  MapAccess& map_;
};

Result<DataType> read_complex_type_yaml(MapAccess& map) {
  YamlComplexVariant variant(map);
  KVT_TRY_ASSIGN(value, records::read_external_union<ComplexType::Value>(variant));
  return DataType(ComplexType(std::move(value)));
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
