/*
 * Exposes parsed driver schemes to Python as a class with read-only name, version and namespace
 * properties. Instances come from the static from_string, which hands the text to the scheme
 * parser. The version property goes through a converter of its own, so Python sees a string there
 * and a scheme without a version reads as "latest".
 */
#include "yaml_schemas/driver_scheme/py_driver_scheme.hpp"
#include "python_binding/function.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "result/try.hpp"

namespace kvt::python_binding {

using yaml_schemas::driver_scheme::DriverScheme;
using yaml_schemas::driver_scheme::SemanticVersion;

namespace {

Result<yaml_schemas::driver_scheme::DriverScheme> from_string(std::string_view value) {
  // The parser's DriverSchemeError converts implicitly to this Result's error type on return.
  return yaml_schemas::driver_scheme::parse_driver_scheme(value);
}

// A version as its printed form, "latest" when there is none (and back).
struct VersionText {
  static constexpr std::string_view catalogue_type = "str";
  static Result<std::optional<SemanticVersion>> extract(PyObject* obj) {
    KVT_TRY_ASSIGN(text, extract_str_view(obj));
    // The match is exact: "Latest" goes on to the version parser and is refused there, as it has
    // no dots.
    if (text == "latest") return std::optional<SemanticVersion>{};
    auto version = yaml_schemas::driver_scheme::parse_semantic_version(text);
    if (!version) {
      return fail(exception_from_message(
          std::string(yaml_schemas::driver_scheme::driver_scheme_error_text(yaml_schemas::driver_scheme::DriverSchemeError::Version))));
    }
    return std::optional<SemanticVersion>(std::move(*version));
  }
  static Result<Ref> to_python(const std::optional<SemanticVersion>& version) {
    return make_str(version ? version->text() : "latest");
  }
};

}  // namespace

}  // namespace kvt::python_binding

namespace kvt::records {

using yaml_schemas::driver_scheme::DriverScheme;

// No constructor: a scheme is made only by parsing, through from_string.
template <>
struct PyClassOf<DriverScheme> {
  static constexpr std::string_view name = "DriverScheme";
  static constexpr auto params = none;
  static constexpr auto properties = std::tuple{
      property<&DriverScheme::name>("name").read_only(),
      property<&DriverScheme::version, py::VersionText>("version").read_only(),
      property<&DriverScheme::namespace_>("namespace").read_only(),
  };
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {py::typed_static_method<DriverScheme, "from_string", &py::from_string>(d, nullptr, py::arg("value"))};
  }
};

}  // namespace kvt::records

namespace kvt::python_binding {

// Has to stay below the PyClassOf specialization, which must be declared before anything
// instantiates it.
template struct Declared<DriverScheme>;

}  // namespace kvt::python_binding
