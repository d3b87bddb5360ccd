#pragma once
// The class of a type bound through py::Declared / py::DeclaredUnion (python_binding/class.hpp),
// made from its table: PyClassOf for a record, PyEnumOf for an enumeration, PyUnionOf for a tagged
// union. A source holding tables includes this header and makes each of its classes with
// `template struct kvt::py::Declared<T>;` after the table.
#include <type_traits>

#include "python_binding/class.hpp"
#include "records/python_class.hpp"
#include "records/python_enum.hpp"
#include "records/python_union.hpp"

template <class T>
kvt::py::ClassDef& kvt::py::Declared<T>::def() {
  if constexpr (std::is_enum_v<T>) {
    return records::PyEnum<T>::def();
  } else {
    return records::PyClass<T>::def();
  }
}

template <class T>
kvt::py::ClassDef& kvt::py::DeclaredUnion<T>::def() {
  return records::PyUnion<T>::def();
}

template <class T>
kvt::py::ClassDef& kvt::py::DeclaredUnion<T>::variant_def(const T& value) {
  return records::PyUnion<T>::variant_def(value);
}
