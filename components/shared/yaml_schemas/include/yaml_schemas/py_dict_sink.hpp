#pragma once
// A writing sink (see model_writing.hpp) that builds Python objects: maps become dicts with keys
// in written order, lists become lists, texts str, booleans bool, counts int. The first failing
// Python call ends the build and its exception is kept.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "python_binding/error.hpp"
#include "yaml_schemas/data_type_bridge.hpp"

namespace kvt::yaml_schemas {

class PyDictSink {
 public:
  bool begin_map(size_t);
  bool begin_seq(size_t items);
  bool end_map() { return close(); }
  bool end_seq() { return close(); }
  bool key(std::string_view k);
  bool text(std::string_view v) { return value(py::make_str(v)); }
  bool boolean(bool v) { return value(py::Ref::borrow(v ? Py_True : Py_False)); }
  bool unsigned_integer(std::uint64_t v);
  bool null() { return value(py::Ref::borrow(Py_None)); }
  // Written into this same sink, nested fields included.
  bool data_type(const DataType& t);

  // The finished value, or the error that stopped the build.
  py::Result<py::Ref> finish() &&;

 private:
  struct Open {
    py::Ref container;
    bool is_map;
    Py_ssize_t next = 0;  // the next list slot
    py::Ref pending_key;
  };
  bool value(py::Result<py::Ref> v);
  bool open(py::Result<py::Ref> container, bool is_map);
  bool close();
  bool failed(py::PythonError e) {
    if (!error_) error_.emplace(std::move(e));
    return false;
  }

  std::vector<Open> stack_;
  py::Ref root_;
  std::optional<py::PythonError> error_;
};

}  // namespace kvt::yaml_schemas
