#include "result/try.hpp"
#include "yaml_schemas/common/opaque_config.hpp"

#include <cmath>

namespace kvt::records {

using yaml_schemas::ConfigList;
using yaml_schemas::ConfigMap;
using yaml_schemas::ConfigValue;

namespace {

constexpr std::string_view kAnyValue = "any valid JSON value";

ConfigValue float_value(double f) {
  if (!std::isfinite(f)) return ConfigValue{};
  return ConfigValue{f};
}

}  // namespace

yaml::Result<ConfigValue> Schema<ConfigValue>::read(yaml::Cursor& c) {
  return c.node([](const yaml::Event& e, yaml::Cursor& nc) -> yaml::Result<ConfigValue> {
    if (!nc.variant_tag(e).empty())
      return yaml::fail_message(decode::invalid_type(decode::Found::of(decode::Found::Kind::Enum), kAnyValue));
    switch (e.kind) {
      case yaml::EventKind::Scalar: {
        auto r = yaml::resolve_scalar(nc.document(), e, nc.tagged_already());
        if (!r) return yaml::fail_message(std::move(r.error()));
        switch (r->kind) {
          case yaml::Resolved::Kind::Null: return ConfigValue{};
          case yaml::Resolved::Kind::Bool: return ConfigValue{r->b};
          case yaml::Resolved::Kind::U64: return ConfigValue{r->u};
          // "-0" is zero, and every integer of 0 or more is kept unsigned.
          case yaml::Resolved::Kind::I64:
            return r->i >= 0 ? ConfigValue{static_cast<std::uint64_t>(r->i)} : ConfigValue{r->i};
          case yaml::Resolved::Kind::F64: return float_value(r->f);
          case yaml::Resolved::Kind::Str: return ConfigValue{std::string(r->text)};
          default: return yaml::fail(yaml::Cursor::invalid_type(*r, kAnyValue));
        }
      }
      case yaml::EventKind::SequenceStart:
        return nc.visit_sequence(e, [](yaml::SeqAccess& seq) -> yaml::Result<ConfigValue> {
          ConfigList out;
          while (true) {
            KVT_TRY_ASSIGN(more, seq.next());
            if (!more) return ConfigValue{std::move(out)};
            KVT_TRY_ASSIGN(item, seq.element([](yaml::Cursor& ic) { return Schema<ConfigValue>::read(ic); }));
            out.push_back(std::move(item));
          }
        });
      case yaml::EventKind::MappingStart:
        return nc.visit_mapping(e, [](yaml::MapAccess& m) -> yaml::Result<ConfigValue> {
          ConfigMap out;
          while (true) {
            KVT_TRY_ASSIGN(more, m.next());
            if (!more) return ConfigValue{std::move(out)};
            KVT_TRY_ASSIGN(key, m.key("a string"));
            std::string k(key);
            KVT_TRY_ASSIGN(item, m.value([](yaml::Cursor& vc) { return Schema<ConfigValue>::read(vc); }));
            out.insert_or_assign(std::move(k), std::move(item));
          }
        });
      case yaml::EventKind::Void:
        return ConfigValue{};
      default:
        return yaml::fail(yaml::Error::syntax("unexpected end of a collection"));
    }
  });
}

yaml::Result<ConfigValue> Schema<ConfigValue>::read_buffered(const yaml::Content& c) {
  using K = yaml::Content::Kind;
  switch (c.kind()) {
    case K::Unit:
    case K::None: return ConfigValue{};
    case K::Bool: return ConfigValue{c.boolean()};
    case K::U64: return ConfigValue{c.u64()};
    case K::I64: return c.i64() >= 0 ? ConfigValue{static_cast<std::uint64_t>(c.i64())} : ConfigValue{c.i64()};
    case K::F64: return float_value(c.f64());
    case K::String: return ConfigValue{c.text()};
    case K::Bytes: return content_invalid_type(c, kAnyValue);
    case K::Seq: {
      ConfigList out;
      out.reserve(c.items().size());
      for (const auto& item : c.items()) {
        KVT_TRY_ASSIGN(v, read_buffered(item));
        out.push_back(std::move(v));
      }
      return ConfigValue{std::move(out)};
    }
    case K::Map: {
      ConfigMap out;
      for (std::size_t i = 0; i < c.map_size(); ++i) {
        KVT_TRY_ASSIGN(k, Schema<std::string>::read_buffered(c.key(i)));
        KVT_TRY_ASSIGN(v, read_buffered(c.value(i)));
        out.insert_or_assign(std::move(k), std::move(v));
      }
      return ConfigValue{std::move(out)};
    }
  }
  return ConfigValue{};
}

}  // namespace kvt::records
