// Wire fields to and from their Python form: field dicts, Field-shaped objects and metadata.
#include "result/try.hpp"
#include "kvt_driver_wire_types/py_forms.hpp"
#include "kvt_driver_wire_types/py_model.hpp"
#include "py_forms_detail.hpp"
#include "py_keys.hpp"

namespace kvt::kvt_driver_wire_types {

using detail::data_type_from_py;
using detail::fields_from_py;
using py::fail;
using py::Ref;
using py::Result;
using py::Status;

namespace {

// Field dicts and Field-shaped objects ---------------------------------------------------------

Result<std::string> text_member(PyObject* value) {
  if (value == nullptr) return py::fail_fetched();
  return py::extract<std::string>(value);
}

// A name that cannot be read is a ValueError that shows the Python error in its debug form.
result::Outcome<std::string> name_failure(std::string_view lead, Result<std::string>&& name) {
  return result::with_kind(result::Failure::Kind::value_error, result::with_lead(lead, py::in_debug_form(std::move(name))));
}

// None gives absent, a str the text; anything else is an error the caller words.
std::optional<std::optional<std::string>> optional_text(PyObject* value) {
  if (value == nullptr) return std::nullopt;
  if (value == Py_None) return std::optional<std::string>{};
  auto text = py::extract<std::string>(value);
  if (!text) return std::nullopt;
  return std::optional<std::string>(std::move(*text));
}

std::optional<std::optional<Metadata>> optional_metadata(PyObject* value) {
  if (value == nullptr) return std::nullopt;
  if (value == Py_None) return std::optional<Metadata>{};
  auto m = metadata_from_py(value);
  if (!m) return std::nullopt;
  return std::optional<Metadata>(std::move(*m));
}

Result<Field> field_from_dict(PyObject* dict, size_t depth) {
  // Each key must be present; a missing key fails like a wrong value.
  auto item = [&](py::Interned& key) -> Ref {
    auto k = key.get();
    if (!k) return {};
    PyObject* v = PyDict_GetItemWithError(dict, *k);
    if (v == nullptr && !PyErr_Occurred()) PyErr_SetObject(PyExc_KeyError, *k);
    return Ref::borrow(v);
  };
  Field field{.name = {}, .data_type = DataType::plain(TypeKind::Bool)};

  Ref name = item(keys::field::name);
  KVT_TRY_ASSIGN(text, name_failure("Invalid `name` field in Field: ", text_member(name.get())));
  field.name = std::move(text);

  Ref type = item(keys::field::data_type);
  auto data_type = type ? data_type_from_py(type.get(), depth) : Result<DataType>(py::fail_fetched());
  if (!data_type) return fail(py::value_error("Invalid `data_type` field in Field"));
  field.data_type = std::move(*data_type);

  Ref description = item(keys::field::description);
  auto d = optional_text(description.get());
  if (!d) {
    PyErr_Clear();
    return fail(py::value_error("Invalid `description` field in Field"));
  }
  field.description = std::move(*d);

  Ref metadata = item(keys::field::metadata);
  auto m = optional_metadata(metadata.get());
  if (!m) {
    PyErr_Clear();
    return fail(py::value_error("Invalid `metadata` field in Field"));
  }
  field.metadata = std::move(*m);

  Ref constraints = item(keys::field::constraints);
  if (!constraints) {
    PyErr_Clear();
    return fail(py::value_error("Invalid `constraints` field in Field"));
  }
  if (constraints.get() != Py_None) {
    auto c = extract_constraints(constraints.get());
    if (!c) return fail(py::value_error("Invalid `constraints` field in Field"));
    field.constraints = std::move(*c);
  }
  return field;
}

Result<Field> field_from_object(PyObject* obj, size_t depth) {
  auto attr = [&](py::Interned& key) -> Ref {
    auto k = key.get();
    if (!k) return {};
    return Ref::steal(PyObject_GetAttr(obj, *k));
  };
  Field field{.name = {}, .data_type = DataType::plain(TypeKind::Bool)};

  Ref name = attr(keys::_name);
  KVT_TRY_ASSIGN(text, name_failure("Invalid `name` field in Field2: ", text_member(name.get())));
  field.name = std::move(text);

  // The data type goes through its Python form; every failure here passes on unchanged.
  Ref type = attr(keys::field::data_type);
  if (!type) return py::fail_fetched();
  KVT_TRY_ASSIGN(to_dict, keys::to_dict.get());
  Ref form = Ref::steal(PyObject_CallMethodObjArgs(type.get(), to_dict, nullptr));
  if (!form) return py::fail_fetched();
  KVT_TRY_ASSIGN(data_type, data_type_from_py(form.get(), depth));
  field.data_type = std::move(data_type);

  Ref description = attr(keys::_description);
  auto d = optional_text(description.get());
  if (!d) {
    PyErr_Clear();
    return fail(py::value_error("Invalid `description` field for Field"));
  }
  field.description = std::move(*d);

  Ref metadata = attr(keys::_metadata);
  auto m = optional_metadata(metadata.get());
  if (!m) {
    PyErr_Clear();
    return fail(py::value_error("Invalid `metadata` field in Field"));
  }
  field.metadata = std::move(*m);

  // No `constraints` attribute means no constraints; one that is there must be a Constraints.
  Ref constraints = attr(keys::field::constraints);
  if (!constraints) {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return py::fail_fetched();
    PyErr_Clear();
    return field;
  }
  auto c = extract_constraints(constraints.get());
  if (!c) return fail(py::value_error("Invalid `constraints` field for Field"));
  field.constraints = std::move(*c);
  return field;
}

}  // namespace

namespace detail {

Result<Field> field_from_py(PyObject* obj, size_t depth) {
  if (PyDict_CheckExact(obj)) return field_from_dict(obj, depth);
  return field_from_object(obj, depth);
}


Result<std::vector<Field>> fields_from_py(PyObject* obj, size_t depth) {
  KVT_TRY(py::check_sequence(obj));
  std::vector<Field> out;
  out.reserve(static_cast<size_t>(py::length_hint(obj)));
  KVT_TRY(py::for_each_item(obj, [&](PyObject* item) -> Status {
    KVT_TRY_ASSIGN(f, field_from_py(item, depth));
    out.push_back(std::move(f));
    return {};
  }));
  return out;
}

Ref item_or_empty(PyObject* mapping, py::Interned& key) {
  auto k = key.get();
  if (!k) return {};
  Ref value = Ref::steal(PyObject_GetItem(mapping, *k));
  if (!value) PyErr_Clear();
  return value;
}

Result<Ref> new_dict() {
  Ref d = Ref::steal(PyDict_New());
  if (!d) return py::fail_fetched();
  return d;
}

Status set_item(PyObject* dict, py::Interned& key, Result<Ref> value) {
  if (!value) return fail(std::move(value.error()));
  KVT_TRY_ASSIGN(k, key.get());
  if (PyDict_SetItem(dict, k, value->get()) < 0) return py::fail_fetched();
  return {};
}

}  // namespace detail

Result<Ref> wire_field_into_py_dict(const Field& field) {
  auto d = detail::new_dict();
  if (!d) return d;
  PyObject* p = d->get();
  Status s = detail::set_item(p, keys::field::name, py::make_str(field.name));
  if (s) s = detail::set_item(p, keys::field::data_type, wire_data_type_into_py(field.data_type));
  if (s) s = detail::set_item(p, keys::field::description, py::to_python(field.description));
  if (s) s = detail::set_item(p, keys::field::metadata, field.metadata ? metadata_into_py(*field.metadata) : Ref::borrow(Py_None));
  if (s) s = detail::set_item(p, keys::field::constraints, field.constraints ? constraints_into_py(*field.constraints) : Ref::borrow(Py_None));
  if (!s) return fail(std::move(s.error()));
  return d;
}


Result<Field> wire_field_from_py(PyObject* obj) { return detail::field_from_py(obj, 1); }
Result<std::vector<Field>> extract_wire_fields(PyObject* obj) { return fields_from_py(obj, 1); }

Result<Metadata> metadata_from_py(PyObject* obj) {
  if (!PyDict_Check(obj)) return fail(py::cannot_convert(obj, "PyDict"));
  Metadata out;
  Py_ssize_t pos = 0;
  PyObject *key = nullptr, *value = nullptr;
  while (PyDict_Next(obj, &pos, &key, &value)) {
    KVT_TRY_ASSIGN(k, py::extract<std::string>(key));
    KVT_TRY_ASSIGN(v, py::extract<std::string>(value));
    out.insert_or_assign(std::move(k), std::move(v));
  }
  return out;
}

Result<Ref> metadata_into_py(const Metadata& metadata) {
  auto d = detail::new_dict();
  if (!d) return d;
  for (const auto& [k, v] : metadata) {
    auto key = py::make_str(k);
    if (!key) return key;
    auto value = py::make_str(v);
    if (!value) return value;
    if (PyDict_SetItem(d->get(), key->get(), value->get()) < 0) return py::fail_fetched();
  }
  return d;
}


}  // namespace kvt::kvt_driver_wire_types
