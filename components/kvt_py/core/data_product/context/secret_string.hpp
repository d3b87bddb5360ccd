#pragma once
#include <string>

#include "python_binding/class.hpp"

namespace kvt::kvt_py {

// A secret text that never shows itself when printed.
struct SecretString {
  std::string value;
};

}  // namespace kvt::kvt_py

template <>
struct kvt::py::Binding<kvt::kvt_py::SecretString> : kvt::py::Declared<kvt::kvt_py::SecretString> {};
extern template struct kvt::py::Declared<kvt::kvt_py::SecretString>;
