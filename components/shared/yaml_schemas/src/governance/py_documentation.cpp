/*
 * Exposes the documentation records to Python through PyClassOf specializations and Declared
 * instantiations. Both access instruction classes hide their contents from attribute access, while
 * Documentation keeps the treatment the shared records code gives it.
 */
#include "yaml_schemas/governance/py_documentation.hpp"
#include "yaml_schemas/governance/documentation_schema.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::records {

using yaml_schemas::AccessInstructions;
using yaml_schemas::Documentation;
using yaml_schemas::ExternalAccessInstructions;

template <>
struct PyClassOf<Documentation> {
  static constexpr std::string_view name = "Documentation";
};

// No properties: the content shows only in the manifest's written forms.
template <>
struct PyClassOf<ExternalAccessInstructions> {
  using T = ExternalAccessInstructions;
  static constexpr std::string_view name = "ExternalAccessInstructions";
  static constexpr auto properties = none;
  static constexpr std::string_view doc = "Instructions for accessing this data product's outputs from outside the mesh";
  // The member is called default_text because `default` is a C++ keyword, while Python callers use
  // `default` as the argument's name. Its position, before `extra`, also fixes the positional
  // order.
  static constexpr auto params = std::tuple{param<&T::default_text>("default"), param<&T::extra>("extra")};
};

template <>
struct PyClassOf<AccessInstructions> {
  static constexpr std::string_view name = "AccessInstructions";
  // Once constructed, the object offers Python no attribute to read or replace its content.
  static constexpr auto properties = none;
  static constexpr std::string_view doc = "Instructions for how to access this data product";
};

}  // namespace kvt::records

namespace kvt::python_binding {

// These come last because each needs its class's specialization to be declared first.
template struct Declared<yaml_schemas::Documentation>;
template struct Declared<yaml_schemas::ExternalAccessInstructions>;
template struct Declared<yaml_schemas::AccessInstructions>;

}  // namespace kvt::python_binding

