/*
 * Builds a JSON value from a stream of begin, value and close calls. Open containers wait on a
 * stack; a finished value goes into the innermost one, or becomes the root when none is open.
 */
#include "yaml_schemas/json_sink.hpp"

#include "yaml_schemas/data_type_writing.hpp"

namespace kvt::yaml_schemas {

bool JsonSink::begin_map(size_t entries) {
  json::Object o;
  o.reserve(entries);
  stack_.push_back(Open{json::Value(std::move(o)), {}});
  return true;
}

bool JsonSink::begin_seq(size_t items) {
  json::Array a;
  a.reserve(items);
  stack_.push_back(Open{json::Value(std::move(a)), {}});
  return true;
}

bool JsonSink::close() {
  // The container is popped before it is passed to value(), which must find the parent on top, not
  // the container itself.
  json::Value done = std::move(stack_.back().container);
  stack_.pop_back();
  return value(std::move(done));
}

bool JsonSink::value(json::Value v) {
  if (stack_.empty()) {
    root_ = std::move(v);
    return true;
  }
  Open& top = stack_.back();
  if (json::Object* o = top.container.as_object()) {
    o->push_back(std::move(top.key), std::move(v));
  } else {
    // A container that isn't an object is an array, since only the two begin methods push entries.
    top.container.as_array()->push_back(std::move(v));
  }
  return true;
}

bool JsonSink::data_type(const DataType& t) { return writing::write_data_type(*this, t); }

}  // namespace kvt::yaml_schemas
