#include "records/json_value.hpp"

#include "result/try.hpp"

#include <cmath>

namespace kvt::records {

namespace {

constexpr std::string_view kAnyValue = "any valid JSON value";

// A JSON value holds finite numbers only: an infinity (.inf, or a number too large for a double)
// and not-a-number read as null.
json::Value float_value(double f) {
  if (!std::isfinite(f)) return json::Value();
  return json::Value(f);
}

// Every integer of 0 or more is kept unsigned ("-0" is zero), as the JSON text reader keeps it.
json::Value integer_value(std::int64_t i) {
  return i >= 0 ? json::Value(static_cast<std::uint64_t>(i)) : json::Value(i);
}

yaml::Result<json::Value> read_value(yaml::Cursor& c);

// kFirstBlock: a collection read from YAML takes a block of exactly one item for its first one,
// and grows as usual from the second. Free-form values are often lists and maps of a single
// item; a first block with room for several would make such a value cost more than the bound of
// 32 times its text.

yaml::Result<json::Object> read_members(yaml::MapAccess& m) {
  json::Object out;
  while (true) {
    KVT_TRY_ASSIGN(more, m.next());
    if (!more) return out;
    KVT_TRY_ASSIGN(key, m.key("a string"));
    std::string k(key);
    KVT_TRY_ASSIGN(item, m.value(&read_value));
    if (out.empty()) out.reserve(1);  // see kFirstBlock
    out.insert_or_assign(std::move(k), std::move(item));
  }
}

yaml::Status add_buffered_member(json::Object& out, const yaml::Content& key, const yaml::Content& value) {
  KVT_TRY_ASSIGN(k, Schema<std::string>::read_buffered(key));
  KVT_TRY_ASSIGN(v, Schema<json::Value>::read_buffered(value));
  out.insert_or_assign(std::move(k), std::move(v));
  return {};
}

yaml::Result<json::Object> buffered_members(const yaml::Content& c) {
  json::Object out;
  out.reserve(c.map_size());
  for (std::size_t i = 0; i < c.map_size(); ++i) KVT_TRY(add_buffered_member(out, c.key(i), c.value(i)));
  return out;
}

// A value read whole, once its replays are counted (Schema<json::Value>::read).
yaml::Result<json::Value> read_value(yaml::Cursor& c) {
  return c.node([](const yaml::Event& e, yaml::Cursor& nc) -> yaml::Result<json::Value> {
    if (!nc.variant_tag(e).empty())
      return yaml::fail_message(decode::invalid_type(decode::Found::of(decode::Found::Kind::Enum), kAnyValue));
    switch (e.kind) {
      case yaml::EventKind::Scalar: {
        auto r = yaml::resolve_free_form(nc.document(), e, nc.tagged_already());
        if (!r) return yaml::fail(r.error());
        switch (r->kind) {
          case yaml::Resolved::Kind::Null: return json::Value();
          case yaml::Resolved::Kind::Bool: return json::Value(r->b);
          case yaml::Resolved::Kind::U64: return json::Value(r->u);
          case yaml::Resolved::Kind::I64: return integer_value(r->i);
          case yaml::Resolved::Kind::F64: return float_value(r->f);
          case yaml::Resolved::Kind::Str: return json::Value(r->text);
          default: return yaml::fail(yaml::Cursor::invalid_type(*r, kAnyValue));
        }
      }
      case yaml::EventKind::SequenceStart:
        return nc.visit_sequence(e, [](yaml::SeqAccess& seq) -> yaml::Result<json::Value> {
          json::Array out;
          while (true) {
            KVT_TRY_ASSIGN(more, seq.next());
            if (!more) return json::Value(std::move(out));
            KVT_TRY_ASSIGN(item, seq.element(&read_value));
            if (out.empty()) out.reserve(1);  // see kFirstBlock
            out.push_back(std::move(item));
          }
        });
      case yaml::EventKind::MappingStart:
        return nc.visit_mapping(e, [](yaml::MapAccess& m) -> yaml::Result<json::Value> {
          KVT_TRY_ASSIGN(members, read_members(m));
          return json::Value(std::move(members));
        });
      case yaml::EventKind::Void:
        return json::Value();
      default:
        return yaml::fail(yaml::Error::syntax("unexpected end of a collection"));
    }
  });
}

}  // namespace

// Values are built whole, every alias followed: their replays are counted before any is built.
yaml::Result<json::Value> Schema<json::Value>::read(yaml::Cursor& c) { return c.prepaid(&read_value); }

yaml::Result<json::Value> Schema<json::Value>::read_buffered(const yaml::Content& c) {
  using K = yaml::Content::Kind;
  switch (c.kind()) {
    case K::Unit:
    case K::None: return json::Value();
    case K::Bool: return json::Value(c.boolean());
    case K::U64: return json::Value(c.u64());
    case K::I64: return integer_value(c.i64());
    case K::F64: return float_value(c.f64());
    case K::String: return json::Value(c.text());
    case K::Bytes: return content_invalid_type(c, kAnyValue);
    case K::Seq: {
      json::Array out;
      out.reserve(c.items().size());
      for (const auto& item : c.items()) {
        KVT_TRY_ASSIGN(v, read_buffered(item));
        out.push_back(std::move(v));
      }
      return json::Value(std::move(out));
    }
    case K::Map: {
      KVT_TRY_ASSIGN(members, buffered_members(c));
      return json::Value(std::move(members));
    }
  }
  return json::Value();
}

yaml::Result<json::Object> Schema<json::Object>::read(yaml::Cursor& c) {
  return c.prepaid([](yaml::Cursor& pc) { return pc.map("a map", read_members); });
}

yaml::Result<json::Object> Schema<json::Object>::read_buffered(const yaml::Content& c) {
  if (c.kind() != yaml::Content::Kind::Map) return content_invalid_type(c, "a map");
  return buffered_members(c);
}

yaml::Result<json::Object> Schema<json::Object>::read_flattened(
    const std::vector<std::pair<yaml::Content, yaml::Content>>& entries) {
  json::Object out;
  out.reserve(entries.size());
  for (const auto& [key, value] : entries) KVT_TRY(add_buffered_member(out, key, value));
  return out;
}

}  // namespace kvt::records
