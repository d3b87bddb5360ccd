/*
 * Prepares and reads the Databricks input and output configurations. Input may state its HTTP path
 * inside `connection_properties`, so that is lifted to the top before the record is read. Output
 * has its authentication split off and read separately, then joined to the remaining fields.
 */
#include "driver_config/databricks/input_output.hpp"

#include "driver_config/databricks/workspace_address.hpp"

namespace kvt::driver_config {

void lift_http_path(json::Value& data) {
  json::Object* object = data.as_object();
  if (object == nullptr) return;
  // A text at the top is kept even if a nested one differs. A top value of another type does not
  // count and is replaced when a nested text exists.
  if (const json::Value* top = object->find("http_path"); top != nullptr && top->as_string() != nullptr) return;
  const json::Value* properties = object->find("connection_properties");
  const json::Object* nested = properties == nullptr ? nullptr : properties->as_object();
  const json::Value* path = nested == nullptr ? nullptr : nested->find("http_path");
  const json::String* text = path == nullptr ? nullptr : path->as_string();
  if (text == nullptr) return;
  // Copied first because `text` points into the object that the next line changes.
  json::String lifted = *text;
  object->insert_or_assign("http_path", json::Value(std::move(lifted)));
}

json::Result<DatabricksRead> databricks_input_config(json::Value data) {
  lift_http_path(data);
  return json::from_value<DatabricksRead>(data);
}

json::Result<DatabricksOutputConfig> databricks_output_config(json::Value data) {
  json::Object* object = data.as_object();
  if (object == nullptr) {
    return json::fail(
        json::invalid_type_error(json::found(data, json::Tree::value), "a Databricks output configuration"));
  }
  SplitEntries split = split_databricks_entries(std::move(*object));
  derive_workspace_url(split.rest);
  // An authentication failure is reported before anything of the rest is read.
  KVT_TRY_ASSIGN(auth, read_databricks_auth(json::Value(std::move(split.auth))));
  KVT_TRY_ASSIGN(fields, json::from_value<DatabricksWriteFields>(json::Value(std::move(split.rest))));
  DatabricksOutputConfig out;
  static_cast<DatabricksWriteFields&>(out) = std::move(fields);
  // Done last, once the other fields have been moved into `out`.
  out.set_auth(std::move(auth));
  return out;
}

}  // namespace kvt::driver_config
