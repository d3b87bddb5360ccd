/*
 * Copies a data trigger with its "target-table" config entry replaced, or returns nullopt when
 * there is no such entry.
 */
#include "yaml_schemas/triggers/triggers.hpp"

namespace kvt::yaml_schemas {

std::optional<DataTrigger> with_target_table(const DataTrigger& trigger, std::string_view table) {
  DataTrigger copy = trigger;
  json::Value* entry = copy.config.map.find("target-table");
  if (entry == nullptr) return std::nullopt;
  *entry = json::Value(table);
  return copy;
}

}  // namespace kvt::yaml_schemas
