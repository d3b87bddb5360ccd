/*
 * Loads a dbt YAML config file and hands it to Python as a DbtConfig object. from_file calls
 * load_dbt_config, which reads the text and then parses it, stopping at the first failure with a
 * DbtFileError whose kind decides the Python exception.
 */
#include "contracts/dbt_config.hpp"
#include "python_binding/function.hpp"

#include "files/whole_file.hpp"
#include "records/py_io.hpp"
#include "records/io.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "result/try.hpp"

namespace kvt::kvt_py::contracts {

// Moves the message out, so an error can be converted only once.
py::PythonError DbtFileError::into_python() && {
  if (kind == Kind::Unreadable) return py::PythonError(PyExc_FileNotFoundError, std::move(message));
  return py::exception_from_message(std::move(message));
}

std::expected<DbtConfig, DbtFileError> load_dbt_config(const std::string& path) {
  auto text = files::read_utf8_file(path);
  // Every read failure gets this same wording; the appended failure text carries the actual
  // reason.
  if (!text)
    return std::unexpected(DbtFileError{DbtFileError::Kind::Unreadable, "Config file: " + path + " does not exist: " + files::failure_text(text.error())});
  auto config = records::read_yaml<DbtConfig>(*text);
  if (!config)
    return std::unexpected(DbtFileError{DbtFileError::Kind::Invalid,
                                        "Error parsing YAML config file '" + path + "': " + config.error().text()});
  return std::move(*config);
}

}  // namespace kvt::kvt_py::contracts

namespace kvt::python_binding {

using kvt_py::contracts::DbtConfig;

namespace {

Result<Ref> from_file(const std::string& path) {
  KVT_TRY_ASSIGN(config, kvt_py::contracts::load_dbt_config(path));
  return wrap<DbtConfig>(std::move(config));
}

}  // namespace

}  // namespace kvt::python_binding

namespace kvt::records {

template <>
struct PyClassOf<kvt_py::contracts::DbtConfig> {
  using T = kvt_py::contracts::DbtConfig;
  static constexpr std::string_view name = "DbtConfig";
  static constexpr auto params = none;  // no constructor
  static constexpr std::string_view doc = "DBT bootstrap config loaded from a YAML file.";
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {py::typed_static_method<T, "from_file", &py::from_file>(
        d, "Load a DBT bootstrap config file from the given path.", py::arg("path"))};
  }
};

}  // namespace kvt::records

// The header's extern template relies on this one instantiation. Keep it below the PyClassOf
// specialization, which must be declared before anything instantiates it.
template struct kvt::py::Declared<kvt::kvt_py::contracts::DbtConfig>;
