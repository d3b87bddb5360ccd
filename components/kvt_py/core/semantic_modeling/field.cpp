#include "semantic_modeling/field.hpp"

#include "kvt_driver_wire_types/py_forms.hpp"
#include "python_binding/interned.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "result/try.hpp"
#include "stable_hash/siphash.hpp"
#include "yaml_schemas/models/model_schemas.hpp"

namespace kvt::semantic_modeling {

namespace py = kvt::py;
using py::fail;
using py::Ref;
using py::Result;

wire::Field to_wire_field(Field field) {
  return wire::Field{
      .name = field.name ? std::move(*field.name) : std::string(),
      .data_type = std::move(field.data_type.wire),
      .description = std::move(field.description),
      .metadata = std::move(field.metadata),
      .constraints = std::nullopt,
  };
}

namespace {

Result<Field> make_field(DataType data_type, std::optional<std::string> name) {
  return Field{std::move(data_type), std::move(name), std::nullopt, std::nullopt};
}

py::Status set_item(PyObject* dict, py::Interned& key, Result<Ref> value) {
  KVT_TRY_ASSIGN(v, std::move(value));
  KVT_TRY_ASSIGN(k, key.get());
  if (PyDict_SetItem(dict, k, v.get()) < 0) return py::fail_fetched();
  return {};
}

// The dict has the shape of a models file's attribute, and its keys.
using yaml_schemas::Attribute;
py::Interned data_type_key{records::key_of<&Attribute::data_type>()};
py::Interned description_key{records::key_of<&Attribute::description>()};
py::Interned metadata_key{records::key_of<&Attribute::metadata>()};

// The schema-shaped dict: "data-type", then "description" and "metadata" only when set.
Result<Ref> field_to_dict(const Field& field) {
  Ref d = Ref::steal(PyDict_New());
  if (!d) return py::fail_fetched();
  py::Status s = set_item(d.get(), data_type_key, wire::wire_data_type_into_py(field.data_type.wire));
  if (s && field.description) s = set_item(d.get(), description_key, py::make_str(*field.description));
  if (s && field.metadata) s = set_item(d.get(), metadata_key, wire::metadata_into_py(*field.metadata));
  KVT_TRY(std::move(s));
  return d;
}

// Copies are always of Field itself, also from a subclass instance.
Result<Ref> copy(const Field& field) { return py::wrap<Field>(Field(field)); }

// __deepcopy__(_memo): the memo must be a dict; nothing in a Field needs it.
Result<Ref> deep_copy(const Field& field, py::Dict) { return copy(field); }

// Metadata takes no part in equality (nor in the hash).
bool equal(const Field& a, const Field& b) {
  return a.name == b.name && a.data_type.name == b.data_type.name && a.data_type.wire == b.data_type.wire &&
         a.description == b.description;
}

PyObject* richcompare(PyObject* self, PyObject* other, int op) {
  return py::guard([&]() -> PyObject* {
    auto type = py::type_of<Field>();
    if (!type) return py::raise(std::move(type.error()));
    if (op == Py_NE) {
      // The negation of Python's own ==, so that a subclass's __eq__ is honoured.
      Ref eq = Ref::steal(PyObject_RichCompare(self, other, Py_EQ));
      if (!eq) return nullptr;
      int truth = PyObject_IsTrue(eq.get());
      if (truth < 0) return nullptr;
      return Py_NewRef(truth ? Py_False : Py_True);
    }
    if (op != Py_EQ || !PyObject_TypeCheck(self, *type) || !PyObject_TypeCheck(other, *type))
      return Py_NewRef(Py_NotImplemented);
    auto a = py::SharedBorrow::take(self);
    if (!a) return py::raise(std::move(a.error()));
    auto b = py::SharedBorrow::take(other);
    if (!b) return py::raise(std::move(b.error()));
    return Py_NewRef(equal(py::payload<Field>(self), py::payload<Field>(other)) ? Py_True : Py_False);
  });
}

void write_optional_text(stable_hash::SipHasher& h, const std::optional<std::string>& text) {
  h.write_u64(text ? 1 : 0);
  if (text) h.write_str(*text);
}

Py_hash_t field_hash(const Field& field) {
  stable_hash::SipHasher h = stable_hash::stable_hasher();
  write_optional_text(h, field.name);
  h.write_u64(static_cast<std::uint64_t>(field.data_type.name));
  write_optional_text(h, field.description);
  return static_cast<Py_hash_t>(h.finish());
}

}  // namespace

}  // namespace kvt::semantic_modeling

namespace kvt::records {

using semantic_modeling::Field;

template <>
struct PyClassOf<Field> {
  static constexpr std::string_view name = "Field";
  static constexpr std::string_view module = "kvt.core._bindings";
  static constexpr auto constructor_args = std::tuple{py::arg("data_type"), py::arg("name") = py::none};
  static constexpr auto construct = &semantic_modeling::make_field;
  static constexpr auto properties = std::tuple{
      property<&Field::name>("_name"),
      property<&Field::data_type>("data_type"),
      property<&Field::description>("_description"),
      property<&Field::metadata>("_metadata"),
  };
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    namespace m = semantic_modeling;
    return {
        py::noargs_method<Field, "__copy__", &m::copy>(d),
        py::typed_method<Field, "__deepcopy__", &m::deep_copy>(d, nullptr, py::arg("_memo")),
        py::noargs_method<Field, "to_dict", &m::field_to_dict>(d),
    };
  }
  static constexpr auto hash = &semantic_modeling::field_hash;
  // By hand: != is the negation of Python's own ==, so that a subclass's __eq__ is honoured, which
  // a declared compare (answering from the two values) cannot do.
  static void finish(py::ClassDef& d) {
    d.subclassable = true;
    d.slots.push_back({Py_tp_richcompare, reinterpret_cast<void*>(&semantic_modeling::richcompare)});
  }
};

}  // namespace kvt::records

template struct kvt::py::Declared<kvt::semantic_modeling::Field>;
