#pragma once
// JSON values and Python objects: the one conversion of a JSON value into Python objects, and the
// target that walks of Python values (python_binding/walk.hpp) build JSON values with.
#include <cstddef>
#include <string>
#include <string_view>

#include "json/value.hpp"
#include "python_binding/error.hpp"

namespace kvt::json {

// A new Python object: None, bool, int (the whole unsigned 64-bit range), float, str, list, or a
// dict in the object's member order.
py::Result<py::Ref> to_python(const Value& value);
py::Result<py::Ref> to_python(const Object& object);

// Builds JSON values in a walk of Python values: arrays in item order, objects keeping each key
// once (first place, last value).
struct PyTarget {
  using Value = json::Value;
  using Seq = Array;
  using Map = Object;
  using Key = std::string;
  static Value null() { return Value(); }
  static Value boolean(bool b) { return Value(b); }
  static Value text(std::string_view s) { return Value(s); }
  static Seq seq(std::size_t reserve) {
    Seq out;
    out.reserve(reserve);
    return out;
  }
  static void push(Seq& seq, Value&& v) { seq.push_back(std::move(v)); }
  static Map map(std::size_t reserve) {
    Map out;
    out.reserve(reserve);
    return out;
  }
  static void put(Map& map, Key&& key, Value&& v) { map.insert_or_assign(std::move(key), std::move(v)); }
};

}  // namespace kvt::json
