#pragma once
#include <string>

#include "python_binding/class.hpp"

namespace kvt::core {

// A secret text that never shows itself when printed.
struct SecretString {
  std::string value;
};

}  // namespace kvt::core

template <>
struct kvt::py::Binding<kvt::core::SecretString> {
  static ClassDef& def();
};
