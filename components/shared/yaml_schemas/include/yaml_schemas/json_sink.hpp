#pragma once
// A writing sink (see model_writing.hpp) that builds a JSON value: maps become objects with
// members in written order, each created with room for its members.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.hpp"
#include "yaml_schemas/data_type.hpp"

namespace kvt::yaml_schemas {

class JsonSink {
 public:
  bool begin_map(size_t entries);
  bool begin_seq(size_t items);
  bool end_map() { return close(); }
  bool end_seq() { return close(); }
  bool key(std::string_view k) {
    stack_.back().key.assign(k);
    return true;
  }
  bool text(std::string_view v) { return value(json::Value(v)); }
  bool boolean(bool v) { return value(json::Value(v)); }
  bool unsigned_integer(std::uint64_t v) { return value(json::Value(v)); }
  bool null() { return value(json::Value()); }
  bool data_type(const DataType& t);

  [[nodiscard]] json::Value finish() && { return std::move(root_); }

 private:
  struct Open {
    json::Value container;
    std::string key;
  };
  bool value(json::Value v);
  bool close();

  std::vector<Open> stack_;
  json::Value root_;
};

}  // namespace kvt::yaml_schemas
