/*
 * Reads an API configuration from a JSON object with free keys, keeping its entries as pairs of
 * key and text in the object's own order.
 */
#include "driver_config/api/api.hpp"

namespace kvt::json {

Result<driver_config::ApiBase> Codec<driver_config::ApiBase>::read(const Value& v, Tree mode) {
  const Object* object = v.as_object();
  if (object == nullptr) return fail(invalid_type_error(found(v, mode), "struct APIBase"));
  driver_config::ApiBase out;
  out.entries.reserve(object->size());
  for (const Member& m : *object) {
    const json::String* text = m.value.as_string();
    // One value that is not a text fails the whole reading: {"a": "x", "b": 1} gives an error, not
    // a partial result.
    if (text == nullptr) return fail(invalid_type_error(found(m.value, mode), "a string"));
    out.entries.emplace_back(m.key, *text);
  }
  return out;
}

}  // namespace kvt::json

namespace kvt::driver_config {

json::Result<ApiBase> api_config(json::Value data) { return json::from_value<ApiBase>(data); }

}  // namespace kvt::driver_config
