#pragma once
// The sorted maps of the context records (states, parameters, attributes, secrets): text keys held
// once, in ascending order of their UTF-8 bytes (std::string compares bytes as unsigned), each to
// a JSON value.
#include <map>
#include <string>

#include "json/value.hpp"

namespace kvt::kvt_core {

using SortedJsonMap = std::map<std::string, json::Value>;

// A model name to its state bag.
using StateByModel = std::map<std::string, SortedJsonMap>;

}  // namespace kvt::kvt_core
