// CoreModel, Sampling and SamplingMethod: the Python classes over the wire model records.
#include "kvt_driver_wire_types/py_model.hpp"

#include "result/try.hpp"

#include "kvt_driver_wire_types/py_forms.hpp"
#include "kvt_driver_wire_types/json.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_enum.hpp"
#include "py_forms_detail.hpp"
#include "py_keys.hpp"

namespace kvt::kvt_driver_wire_types {

using detail::item_or_empty;
using py::fail;
using py::Ref;
using py::Result;

namespace {

// Handed to Python as the doc of CoreModel through PyClassOf<Model>::doc, so an edit here changes
// text that users see.
constexpr std::string_view kCoreModelDoc =
    "Represents a data product model.\n"
    "\n"
    "The model record is read permissively: keys that a wire model's top level does not define are\n"
    "ignored rather than refused, because refusing them would break every older consumer as soon as\n"
    "a newer producer adds a field. Strictness belongs to the wire data type instead, whose reader\n"
    "accepts only the type names it knows.";

// The fields as dicts, in order.
Result<Ref> field_dicts(const std::vector<Field>& fields) {
  // The list starts with null slots, so it must not reach Python code until the loop has filled
  // each one. On an early return the Ref drops the partly filled list, which CPython allows.
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(fields.size())));
  if (!list) return py::fail_fetched();
  for (size_t i = 0; i < fields.size(); ++i) {
    auto item = wire_field_into_py_dict(fields[i]);
    if (!item) return item;
    // PyList_SetItem takes over the reference, hence release(); keeping it in the Ref as well
    // would drop it twice.
    PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item->release());
  }
  return list;
}

// CoreModel.from_config(dict): all four keys must be there; each failure gets its own message and
// the underlying error is dropped.
Result<Ref> core_model_from_config(py::Dict config) {
  PyObject* dict = config.get();
  auto invalid = [](const char* key) {
    return fail(py::value_error(std::string("Invalid field `") + key + "` for Model"));
  };
  Model model;
  // item_or_empty clears the Python error of a failed lookup, so an empty Ref leaves nothing
  // pending and invalid() can report its own error. The parts are checked in the order name,
  // description, fields, sampling, and the first bad one ends the read: a dict holding only
  // {"name": 3} is reported for `name`, not for the absent keys.
  Ref name = item_or_empty(dict, keys::model::name);
  if (!name || !PyUnicode_Check(name.get())) return invalid("name");
  auto text = py::extract<std::string>(name.get());
  if (!text) return invalid("name");
  model.name = std::move(*text);

  // The key must be present even though its value may be None: {"description": None} gives a model
  // without a description, while leaving the key out is an error.
  Ref description = item_or_empty(dict, keys::model::description);
  if (!description) return invalid("description");
  if (description.get() != Py_None) {
    auto d = py::extract<std::string>(description.get());
    if (!d) return invalid("description");
    model.description = std::move(*d);
  }

  Ref fields = item_or_empty(dict, keys::model::fields);
  if (!fields) return invalid("fields");
  // Reads each item as a field dict or a Field-shaped object, with nesting depth starting at 1.
  // The detailed error, such as which field failed, is lost in the message below.
  auto list = extract_wire_fields(fields.get());
  if (!list) return invalid("fields");
  model.fields = std::move(*list);

  Ref sampling = item_or_empty(dict, keys::model::sampling);
  if (!sampling) return invalid("sampling");
  if (sampling.get() != Py_None) {
    // Uses the extract of the bound class, not sampling_py_conversion, so the
    // attribute-by-attribute reading done there for other objects is not part of this path.
    auto s = py::extract<SamplingEntry>(sampling.get());
    if (!s) return invalid("sampling");
    model.sampling = *s;
  }
  return py::wrap<Model>(std::move(model));
}

// Sampling(method, limit)
Result<Ref> sampling_to_dict(const SamplingEntry& entry) {
  auto d = detail::new_dict();
  if (!d) return d;
  py::Status s = detail::set_item(d->get(), keys::sampling::method, py::make_str(to_text(entry.method)));
  // The test is for presence, not for non-zero: a limit of 0 is still written, and without a limit
  // the dict has only the method key. Once storing the method has failed this step is skipped, so
  // the first error is the one returned.
  if (s && entry.limit) s = detail::set_item(d->get(), keys::sampling::limit, py::to_python(*entry.limit));
  if (!s) return fail(std::move(s.error()));
  return d;
}

// sampling_py_conversion calls this method by name on bound enum members, so its text must stay
// readable by sampling_method_from_text.
Result<Ref> method_to_string(const SamplingMethod& method) { return py::make_str(to_text(method)); }

// The two factories differ only in the last member, the nullable flag; the first two members are
// left value-initialised.
Result<Ref> constraints_not_null() { return py::wrap<Constraints>(Constraints{{}, {}, false}); }
Result<Ref> constraints_nullable() { return py::wrap<Constraints>(Constraints{{}, {}, true}); }

}  // namespace


// Accepts either a bound CoreModel, extracted directly, or another object that has the attributes
// name, description, fields and sampling. Unlike core_model_from_config, it passes the underlying
// Python errors on unchanged. All four attributes must exist; a missing one is a failure even
// where None would be accepted.
Result<Model> core_model_from_py(PyObject* obj) {
  KVT_TRY_ASSIGN(type, py::type_of<Model>());
  if (PyObject_TypeCheck(obj, type)) return py::extract<Model>(obj);
  auto attr = [&](py::Interned& key) -> Result<Ref> {
    KVT_TRY_ASSIGN(k, key.get());
    Ref v = Ref::steal(PyObject_GetAttr(obj, k));
    if (!v) return py::fail_fetched();
    return v;
  };
  Model model;
  KVT_TRY_ASSIGN(name, attr(keys::model::name));
  KVT_TRY_ASSIGN(text, py::extract<std::string>(name.get()));
  model.name = std::move(text);

  KVT_TRY_ASSIGN(description, attr(keys::model::description));
  KVT_TRY_ASSIGN(d, py::extract<std::optional<std::string>>(description.get()));
  model.description = std::move(d);

  KVT_TRY_ASSIGN(fields, attr(keys::model::fields));
  KVT_TRY_ASSIGN(list, extract_wire_fields(fields.get()));
  model.fields = std::move(list);

  KVT_TRY_ASSIGN(sampling, attr(keys::model::sampling));
  // None has to be caught here, because sampling_py_conversion would look for a `method` attribute
  // on it and fail.
  if (sampling.get() != Py_None) {
    KVT_TRY_ASSIGN(s, sampling_py_conversion(sampling.get()));
    model.sampling = s;
  }
  return model;
}

// A bound Sampling, or an instance of a subclass, is extracted directly. Another object is read
// through its attributes: `method` must offer a to_string() whose text names a known method, and
// `limit` must exist. A plain str as the method therefore fails, since str has no to_string.
Result<SamplingEntry> sampling_py_conversion(PyObject* obj) {
  KVT_TRY_ASSIGN(type, py::type_of<SamplingEntry>());
  if (PyObject_TypeCheck(obj, type)) return py::extract<SamplingEntry>(obj);

  KVT_TRY_ASSIGN(method_key, keys::sampling::method.get());
  Ref method = Ref::steal(PyObject_GetAttr(obj, method_key));
  if (!method) return py::fail_fetched();
  KVT_TRY_ASSIGN(to_string, keys::to_string.get());
  Ref text_obj = Ref::steal(PyObject_CallMethodObjArgs(method.get(), to_string, nullptr));
  if (!text_obj) return py::fail_fetched();
  KVT_TRY_ASSIGN(text, py::extract<std::string>(text_obj.get()));
  auto m = sampling_method_from_text(text);
  if (!m) return fail(py::value_error("Unknown SamplingMethod: " + text));

  KVT_TRY_ASSIGN(limit_key, keys::sampling::limit.get());
  Ref limit = Ref::steal(PyObject_GetAttr(obj, limit_key));
  if (!limit) return py::fail_fetched();
  KVT_TRY_ASSIGN(l, py::extract<std::optional<std::uint32_t>>(limit.get()));
  return SamplingEntry{*m, l};
}

// Gives access to the model inside the Python object without copying it. The instance check must
// come first, since payload<Model> is only meaningful on an object of that class. The shared
// borrow travels in the result next to the pointer, so keep the BorrowedModel for as long as the
// model is read.
Result<BorrowedModel> extract_core_model(PyObject* obj, std::string_view argument) {
  if (auto s = py::check_instance<Model>(obj); !s) return fail(py::argument_error(argument, std::move(s.error())));
  KVT_TRY_ASSIGN(borrow, py::SharedBorrow::take(obj));
  return BorrowedModel(std::move(borrow), &py::payload<Model>(obj));
}

}  // namespace kvt::kvt_driver_wire_types

namespace kvt::records {

using wire::Model;
using wire::SamplingEntry;

template <>
struct PyClassOf<Model> {
  // The fields and the sampling come as other objects, converted by their own rules.
  struct FieldList {
    // FieldList converts both ways because the constructor and the `fields` property both use it.
    // SamplingObject only extracts, as the `sampling` property names no converter of its own.
    static py::Result<std::vector<wire::Field>> extract(PyObject* obj) { return wire::extract_wire_fields(obj); }
    static py::Result<py::Ref> to_python(const std::vector<wire::Field>& fields) { return wire::field_dicts(fields); }
  };
  struct SamplingObject {
    static py::Result<SamplingEntry> extract(PyObject* obj) { return py::extract<SamplingEntry>(obj); }
  };

  static constexpr std::string_view name = "CoreModel";
  static constexpr std::string_view module = "kvt.core._bindings";
  static constexpr std::string_view doc = wire::kCoreModelDoc;
  // The order here is that of the constructor's arguments, with fields before description, so
  // reordering entries would break positional callers. Only `name` has no default.
  static constexpr auto params = std::tuple{
      param<&Model::name>("name"),
      param<&Model::fields, FieldList>("fields").default_none().none_is_default(),
      param<&Model::description>("description").default_none(),
      param<&Model::sampling, SamplingObject>("sampling").default_none().none_is_default(),
  };
  // Reading `fields` builds a new list of new dicts through field_dicts, so changing the returned
  // list does not change the model.
  static constexpr auto properties = std::tuple{
      property<&Model::name>("name").read_only(),
      property<&Model::description>("description").read_only(),
      property<&Model::fields, FieldList>("fields").read_only(),
      property<&Model::sampling>("sampling").read_only(),
  };
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {py::typed_static_method<Model, "from_config", &wire::core_model_from_config>(d, nullptr, py::arg("dict"))};
  }
  // Equal by value, unordered and unhashable.
  static constexpr auto compare = &equal_by_value<Model>;
};

template <>
struct PyClassOf<SamplingEntry> {
  static constexpr std::string_view name = "Sampling";
  static constexpr std::string_view module = "kvt.core._bindings";
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {py::noargs_method<SamplingEntry, "to_dict", &wire::sampling_to_dict>(d)};
  }
};

// Members spelled as the tokens in capitals: DISABLED, RANDOM, HEAD.
template <>
struct PyEnumOf<wire::SamplingMethod> {
  static constexpr MemberSpelling spelling = MemberSpelling::upper;
  static constexpr std::string_view module = "kvt.core._bindings";
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {py::noargs_method<wire::SamplingMethod, "to_string", &wire::method_to_string>(d)};
  }
};

// With no constructor, Python code gets instances from not_null() and nullable(), or from C++ that
// wraps one, as wire_field_into_py_dict does for a field's constraints.
template <>
struct PyClassOf<wire::Constraints> {
  static constexpr std::string_view name = "Constraints";
  static constexpr auto params = none;  // no constructor
  static constexpr auto properties = none;
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {
        py::typed_static_method<wire::Constraints, "not_null", &wire::constraints_not_null>(d, nullptr),
        py::typed_static_method<wire::Constraints, "nullable", &wire::constraints_nullable>(d, nullptr),
    };
  }
};

}  // namespace kvt::records

namespace kvt::python_binding {

using wire::Constraints;
using wire::Model;
using wire::SamplingEntry;
using wire::SamplingMethod;

// These explicit instantiations emit the members of Declared in this source file. Keep them below
// the PyClassOf and PyEnumOf specialisations, which must be declared before anything instantiates
// them.
template struct Declared<Model>;
template struct Declared<SamplingEntry>;
template struct Declared<SamplingMethod>;

template struct Declared<Constraints>;

}  // namespace kvt::python_binding
