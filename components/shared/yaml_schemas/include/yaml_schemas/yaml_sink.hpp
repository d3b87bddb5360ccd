#pragma once
// The writing sink of model_writing.hpp over the YAML emitter: records and data types written
// through it become one YAML document (block style; texts quoted where they would read back as
// something else, multi-line texts as literal blocks).
#include <cstdint>
#include <string_view>

#include "yaml/emitter.hpp"
#include "yaml_schemas/data_type.hpp"

namespace kvt::yaml_schemas {

class YamlSink {
 public:
  explicit YamlSink(yaml::Emitter& emitter) : e_(emitter) {}

  bool begin_map(std::size_t entries) { return e_.begin_map(entries); }
  bool key(std::string_view k) { return e_.key(k); }
  bool end_map() { return e_.end_map(); }
  bool begin_seq(std::size_t items) { return e_.begin_seq(items); }
  bool end_seq() { return e_.end_seq(); }
  bool text(std::string_view v) { return e_.str(v); }
  bool boolean(bool v) { return e_.boolean(v); }
  bool unsigned_integer(std::uint64_t v) { return e_.u64(v); }
  bool null() { return e_.null(); }
  bool data_type(const DataType& t);

 private:
  yaml::Emitter& e_;
};

}  // namespace kvt::yaml_schemas
