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

// The data type of a Field-shaped object goes through its Python form (its `to_dict()`).
Result<DataType> data_type_via_to_dict(PyObject* type, size_t depth) {
  KVT_TRY_ASSIGN(to_dict, keys::to_dict.get());
  Ref form = Ref::steal(PyObject_CallMethodObjArgs(type, to_dict, nullptr));
  if (!form) return py::fail_fetched();
  return data_type_from_py(form.get(), depth);
}

// A field dict's entry: a missing key is a KeyError, reported as that part's failure.
Ref dict_item(PyObject* dict, PyObject* key) {
  PyObject* v = PyDict_GetItemWithError(dict, key);
  if (v == nullptr && !PyErr_Occurred()) PyErr_SetObject(PyExc_KeyError, key);
  return Ref::borrow(v);
}

Ref object_attribute(PyObject* obj, PyObject* key) { return Ref::steal(PyObject_GetAttr(obj, key)); }

// Where a field's parts are found in one Python shape, and how that shape's failures read.
struct FieldShape {
  // The value under a key, or null with the Python error set.
  Ref (*lookup)(PyObject* source, PyObject* key);
  py::Interned* name;
  py::Interned* description;
  py::Interned* metadata;
  // The words of the messages: "Invalid `name` field in <owner>: ..." (the lead given whole),
  // "Invalid `description` field <preposition> Field", "Invalid `constraints` field <preposition>
  // Field".
  std::string_view name_lead;
  std::string_view preposition;
  Result<DataType> (*data_type)(PyObject* value, size_t depth);
  // Any failure to find or read the data type is "Invalid `data_type` field in Field"; otherwise
  // the failure passes on unchanged.
  bool data_type_failure_worded;
  // Absent constraints (no such attribute) are none; otherwise the key must be there, and None
  // gives none.
  bool constraints_may_be_absent;
};

const FieldShape kFieldDict{&dict_item,  &keys::field::name, &keys::field::description, &keys::field::metadata,
                            "Invalid `name` field in Field: ", "in",              &data_type_from_py,        true,
                            false};
const FieldShape kFieldObject{&object_attribute, &keys::_name, &keys::_description, &keys::_metadata,
                              "Invalid `name` field in Field2: ", "for",        &data_type_via_to_dict, false,
                              true};

py::PythonError invalid_part(std::string_view part, std::string_view preposition) {
  return py::value_error("Invalid `" + std::string(part) + "` field " + std::string(preposition) + " Field");
}

Result<Field> read_field(PyObject* source, const FieldShape& shape, size_t depth) {
  auto item = [&](py::Interned& key) -> Ref {
    auto k = key.get();
    if (!k) return {};
    return shape.lookup(source, *k);
  };
  Field field{.name = {}, .data_type = DataType::plain(TypeKind::Bool)};

  Ref name = item(*shape.name);
  KVT_TRY_ASSIGN(text, name_failure(shape.name_lead, text_member(name.get())));
  field.name = std::move(text);

  Ref type = item(keys::field::data_type);
  auto data_type = type ? shape.data_type(type.get(), depth) : Result<DataType>(py::fail_fetched());
  if (!data_type) {
    if (shape.data_type_failure_worded) return fail(invalid_part("data_type", "in"));
    return fail(std::move(data_type.error()));
  }
  field.data_type = std::move(*data_type);

  Ref description = item(*shape.description);
  auto d = optional_text(description.get());
  if (!d) {
    PyErr_Clear();
    return fail(invalid_part("description", shape.preposition));
  }
  field.description = std::move(*d);

  Ref metadata = item(*shape.metadata);
  auto m = optional_metadata(metadata.get());
  if (!m) {
    PyErr_Clear();
    return fail(invalid_part("metadata", "in"));
  }
  field.metadata = std::move(*m);

  Ref constraints = item(keys::field::constraints);
  if (!constraints) {
    if (!shape.constraints_may_be_absent) {
      PyErr_Clear();
      return fail(invalid_part("constraints", shape.preposition));
    }
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return py::fail_fetched();
    PyErr_Clear();
    return field;
  }
  if (!shape.constraints_may_be_absent && constraints.get() == Py_None) return field;
  auto c = py::extract<Constraints>(constraints.get());
  if (!c) return fail(invalid_part("constraints", shape.preposition));
  field.constraints = std::move(*c);
  return field;
}

}  // namespace

namespace detail {

Result<Field> field_from_py(PyObject* obj, size_t depth) {
  return read_field(obj, PyDict_CheckExact(obj) ? kFieldDict : kFieldObject, depth);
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
  if (s) s = detail::set_item(p, keys::field::constraints, field.constraints ? py::wrap<Constraints>(*field.constraints) : Ref::borrow(Py_None));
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
