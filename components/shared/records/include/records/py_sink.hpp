#pragma once
// The writer sink that builds Python values: mappings become dicts (keys in writing order), lists
// become lists, texts str, numbers int or float, null None. Every operation returns false once a
// Python call has failed, or once Ctrl-C has stopped the writing; `finish()` then gives that error.
#include <optional>
#include <string_view>
#include <vector>

#include "json/value.hpp"
#include "python_binding/error.hpp"

namespace kvt::records {

class PySink {
 public:
  bool begin_map(std::size_t entries);
  bool key(std::string_view text);
  bool end_map();
  bool begin_seq(std::size_t items);
  bool end_seq();
  bool str(std::string_view text);
  bool boolean(bool value);
  bool u64(std::uint64_t value);
  bool i64(std::int64_t value);
  bool f64(double value);
  bool null();
  // Any Python object, placed as a value (for values that are Python objects already).
  bool object(py::Ref value);
  // A whole JSON value, converted in one go.
  bool value(const json::Value& value);

  // The value written.
  py::Result<py::Ref> finish();
  [[nodiscard]] bool ok() const { return !error_.has_value(); }

 private:
  bool put(py::Ref value);
  bool failed();
  struct Frame {
    py::Ref container;
    py::Ref key;  // the key waiting for its value (dicts)
    bool is_map;
  };
  std::vector<Frame> stack_;
  py::Ref root_;
  std::optional<py::PythonError> error_;
};

}  // namespace kvt::records
