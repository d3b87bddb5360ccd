#include "driver_config/lib/secret.hpp"

namespace kvt::driver_config {

decode::Found kind_only(const json::Value& v, json::Tree mode) {
  switch (v.kind()) {
    case json::Value::Kind::Bool: return decode::Found::other("boolean");
    case json::Value::Kind::U64:
    case json::Value::Kind::I64: return decode::Found::other("integer");
    case json::Value::Kind::F64: return decode::Found::other("floating point");
    case json::Value::Kind::String: return decode::Found::other("string");
    default: return json::found(v, mode);
  }
}

}  // namespace kvt::driver_config
