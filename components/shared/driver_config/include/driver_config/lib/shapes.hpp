#pragma once
// The value shapes several configuration records share, and the reading every family starts from.
#include <map>
#include <set>
#include <string>

#include "json/json.hpp"
#include "kvt_driver_wire_types/json.hpp"
#include "kvt_driver_wire_types/model.hpp"

namespace kvt::driver_config {

// A JSON object of texts. Held and written back sorted by the keys' UTF-8 bytes (std::string
// compares bytes as unsigned), so the order given is not kept.
using TextMap = std::map<std::string, std::string>;

// A JSON array of texts, held and written back sorted, each text once.
using TextSet = std::set<std::string>;

// Models in wire form under free-text keys (not compared with the models' own names), sorted by
// key like a text map.
using ModelMap = std::map<std::string, wire::Model>;

// The general reading: a context's data as the record T (an object, or a list in table order).
template <class T>
json::Result<T> read_record(json::Value data) {
  return json::from_value<T>(data);
}

}  // namespace kvt::driver_config
