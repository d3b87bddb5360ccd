#pragma once
// The free-form API configuration: every member of the context's data, each a text, kept in the
// order given.
#include <string>
#include <utility>
#include <vector>

#include "json/json.hpp"

namespace kvt::driver_config {

struct ApiBase {
  std::vector<std::pair<std::string, std::string>> entries;
};

json::Result<ApiBase> api_config(json::Value data);

}  // namespace kvt::driver_config

namespace kvt::json {

// No fixed keys, so no positional form: an object only ("struct APIBase"), every value a text.
template <>
struct Codec<driver_config::ApiBase> {
  static Result<driver_config::ApiBase> read(const Value& v, Tree mode);
  template <class Sink>
  static bool write(Sink& s, const driver_config::ApiBase& v) {
    if (!s.begin_map(v.entries.size())) return false;
    for (const auto& [key, text] : v.entries) {
      if (!s.key(key) || !s.str(text)) return false;
    }
    return s.end_map();
  }
};

}  // namespace kvt::json
