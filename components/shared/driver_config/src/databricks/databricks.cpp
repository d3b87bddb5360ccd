/*
 * Builds the full Databricks configuration from one flat object by reading its authentication and
 * its other entries apart and joining them in the result.
 */
#include "driver_config/databricks/databricks.hpp"

#include "driver_config/databricks/workspace_address.hpp"

namespace kvt::driver_config {

json::Result<DatabricksConfigMap> databricks_config(json::Value data) {
  json::Object* object = data.as_object();
  if (object == nullptr) {
    return json::fail(json::invalid_type_error(json::found(data, json::Tree::value), "a Databricks configuration map"));
  }
  SplitEntries split = split_databricks_entries(std::move(*object));
  // An authentication failure is reported before anything else is looked at.
  KVT_TRY_ASSIGN(auth, read_databricks_auth(json::Value(std::move(split.auth))));
  // Must come before the record is read, since the derived address is added to the entries as if
  // it had been given.
  derive_workspace_url(split.rest);
  KVT_TRY_ASSIGN(fields, json::from_value<DatabricksWithoutAuth>(json::Value(std::move(split.rest))));
  DatabricksConfigMap out;
  static_cast<DatabricksWithoutAuth&>(out) = std::move(fields);
  // A block that was given wins even when the switch is on; the switch counts only without one.
  if (!out.provisioning) out.provisioning = provisioning_fallback(out.disable_provisioning);
  out.set_auth(std::move(auth));
  return out;
}

}  // namespace kvt::driver_config
