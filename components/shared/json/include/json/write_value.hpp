#pragma once
// A JSON value written into any sink of the writer interface: the YAML emitter, the Python dict
// builder and the JSON sinks alike. JSON sinks take the value whole (`value(const Value&)`), which
// they write faster than member by member.
#include "json/value.hpp"

namespace kvt::json {

template <class Sink>
bool write_value(Sink& s, const Value& v);

template <class Sink>
bool write_object(Sink& s, const Object& members) {
  if (!s.begin_map(members.size())) return false;
  for (const Member& m : members) {
    if (!s.key(m.key) || !write_value(s, m.value)) return false;
  }
  return s.end_map();
}

template <class Sink>
bool write_value(Sink& s, const Value& v) {
  if constexpr (requires { s.value(v); }) {
    return s.value(v);
  } else {
    switch (v.kind()) {
      case Value::Kind::Null: return s.null();
      case Value::Kind::Bool: return s.boolean(*v.as_bool());
      case Value::Kind::U64: return s.u64(*v.as_u64());
      case Value::Kind::I64: return s.i64(*v.as_i64());
      case Value::Kind::F64: return s.f64(*v.as_f64());
      case Value::Kind::String: return s.str(*v.as_string());
      case Value::Kind::Array: {
        const Array& items = *v.as_array();
        if (!s.begin_seq(items.size())) return false;
        for (const Value& item : items) {
          if (!write_value(s, item)) return false;
        }
        return s.end_seq();
      }
      case Value::Kind::Object: return write_object(s, *v.as_object());
    }
    return false;
  }
}

}  // namespace kvt::json
