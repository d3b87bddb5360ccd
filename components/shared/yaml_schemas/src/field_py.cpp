/*
 * Converts a Field between its Python dict form and the C++ record. Reading goes from
 * field_value_from_py, which opens the object as a mapping, to field_from_py_dict, which walks the
 * entries once and stops at the first error. Writing builds a new dict through set_item, which
 * carries both conversion and insertion failures back to the caller.
 */
#include "yaml_schemas/field_py.hpp"

#include "decode_errors/messages.hpp"
#include "yaml_schemas/data_type_py.hpp"

namespace kvt::yaml_schemas {

namespace {

PyRead<std::optional<std::string>> optional_text(PyObject* value) {
  if (value == Py_None) return std::optional<std::string>{};
  // The check also admits subclasses of str. Other objects are refused, not converted with str().
  if (!PyUnicode_Check(value)) return read_fail(PyReadError::wrong_type(value, "PyString"));
  auto text = py_text(value);
  if (!text) return read_fail(std::move(text.error()));
  return std::optional<std::string>(std::string(*text));
}

// Taking the Result itself lets callers pass a conversion directly. PyDict_SetItemString adds its
// own reference, so `value` still releases the one it holds.
py::Status set_item(PyObject* dict, const char* key, py::Result<py::Ref> value) {
  if (!value) return py::fail(std::move(value.error()));
  if (PyDict_SetItemString(dict, key, value->get()) < 0) return py::fail_fetched();
  return {};
}

}  // namespace

PyRead<Field> field_from_py_dict(const PyMappingView& view) {
  std::optional<DataType> data_type;
  // The outer optional records that the key was seen, the inner one its value. A `name` given as
  // None and then given again is thus still a duplicate.
  std::optional<std::optional<std::string>> description, name;
  for (Py_ssize_t i = 0; i < view.size(); ++i) {
    auto key = view.key_text(i);
    if (!key) return read_fail(std::move(key.error()));
    auto duplicate = [&] { return read_fail(PyReadError::message(decode::duplicate_field(*key))); };
    // A key matching none of the three names falls through and is ignored.
    if (*key == "data-type") {
      if (data_type) return duplicate();
      auto v = data_type_from_py(view.value(i));
      if (!v) return read_fail(std::move(v.error()));
      data_type.emplace(std::move(*v));
    } else if (*key == "description" || *key == "name") {
      auto& slot = *key == "name" ? name : description;
      if (slot) return duplicate();
      auto v = optional_text(view.value(i));
      if (!v) return read_fail(std::move(v.error()));
      slot.emplace(std::move(*v));
    }
  }
  if (!data_type) return read_fail(PyReadError::message(decode::missing_field("data-type")));
  // An absent key and an explicit None both end as an empty optional, so the record does not tell
  // them apart.
  return Field{std::move(*data_type), description ? std::move(*description) : std::nullopt,
               name ? std::move(*name) : std::nullopt};
}

PyRead<Field> field_value_from_py(PyObject* value) {
  auto view = PyMappingView::open(value);
  if (!view) return read_fail(std::move(view.error()));
  return field_from_py_dict(*view);
}

py::Result<py::Ref> field_to_py_dict(const Field& field) {
  py::Ref dict = py::Ref::steal(PyDict_New());
  if (!dict) return py::fail_fetched();
  if (auto s = set_item(dict.get(), "data-type", data_type_to_py(field.data_type)); !s) return py::fail(std::move(s.error()));
  // An unset text leaves its key out of the dict instead of storing None, and reads back as unset.
  if (field.description) {
    if (auto s = set_item(dict.get(), "description", py::make_str(*field.description)); !s)
      return py::fail(std::move(s.error()));
  }
  if (field.name) {
    if (auto s = set_item(dict.get(), "name", py::make_str(*field.name)); !s) return py::fail(std::move(s.error()));
  }
  return dict;
}

}  // namespace kvt::yaml_schemas
