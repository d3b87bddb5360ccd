/*
 * Binds the secret text to a Python class that is built from one value and prints as a mask of
 * fixed length, which does not reveal how long the secret is.
 */
#include "data_product/context/secret_string.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::records {

using kvt_py::SecretString;

template <>
struct PyClassOf<SecretString> {
  static constexpr std::string_view name = "SecretString";
  static constexpr auto params = std::tuple{param<&SecretString::value>("value")};
  // Code that needs the secret reads it here in full; the mask applies to repr.
  static constexpr auto properties = std::tuple{property<&SecretString::value>("value")};
  // Masked, so that a logged context never shows the secret.
  static py::Result<py::Ref> repr(const SecretString&) { return py::make_str("********"); }
};

}  // namespace kvt::records

template struct kvt::py::Declared<kvt::kvt_py::SecretString>;
