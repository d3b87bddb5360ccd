#pragma once
// The type of a declared member as the interface description writes it (python_binding/
// type_text.hpp), with the records' own text-keyed map as "map[T]". Read at build time by the
// description of the classes (kvt_py/core/lib/type_info), never at import.
#include <string>

#include "python_binding/type_text.hpp"
#include "records/ordered_map.hpp"

namespace kvt::python_binding {

template <class M>
struct TypeText<records::OrderedMap<M>> {
  static std::string text() { return "map[" + TypeText<M>::text() + "]"; }
};

}  // namespace kvt::python_binding

namespace kvt::records {

template <class M>
using CatalogueType = py::TypeText<M>;

}  // namespace kvt::records
