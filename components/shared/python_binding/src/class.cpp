#include "python_binding/class.hpp"

#include "result/try.hpp"
#include "python_binding/union.hpp"

namespace kvt::python_binding {

PythonError already_mutably_borrowed() { return runtime_error("Already mutably borrowed"); }
PythonError already_borrowed() { return runtime_error("Already borrowed"); }
PythonError cannot_delete_attribute() { return attribute_error("can't delete attribute"); }

PyObject* no_constructor(PyTypeObject* type, PyObject*, PyObject*) {
  Ref name = Ref::steal(PyType_GetName(type));
  if (!name) return nullptr;
  PyErr_Format(PyExc_TypeError, "No constructor defined for %U", name.get());
  return nullptr;
}

const char* method_doc(ClassDef& def, std::string_view name, std::string_view params, bool has_self,
                       const char* doc) {
  std::string text(name);
  text += '(';
  if (has_self) {
    text += "$self";
    std::string_view inner = params;
    if (inner.size() >= 2 && inner.front() == '(') inner = inner.substr(1, inner.size() - 2);
    if (!inner.empty()) {
      text += ", ";
      text.append(inner);
    }
    text += ')';
  } else {
    std::string_view inner = params;
    if (inner.size() >= 2 && inner.front() == '(') inner = inner.substr(1, inner.size() - 2);
    text.append(inner);
    text += ')';
  }
  text += "\n--\n\n";
  if (doc != nullptr) text += doc;
  return def.keep(std::move(text));
}

Status set_class_attribute(PyObject* type, std::string_view class_name, const char* attribute, Result<Ref> value) {
  std::string prefix = "An error occurred while initializing `";
  prefix.append(class_name);
  if (!value) return fail(runtime_error(prefix + "." + attribute + "`").with_cause(std::move(value.error())));
  // The class is immutable (Python code may not replace what the class holds), so the store
  // goes to the class's own dictionary past the type's attribute guard, and the type's attribute
  // cache is told.
  Ref name = Ref::steal(PyUnicode_InternFromString(attribute));
  if (!name || PyObject_GenericSetAttr(type, name.get(), value->get()) < 0)
    return fail(runtime_error(prefix + ".__dict__`").with_cause(PythonError::fetch()));
  PyType_Modified(reinterpret_cast<PyTypeObject*>(type));
  return {};
}

Status set_match_args(PyObject* type, std::string_view class_name, std::span<const char* const> names) {
  Result<Ref> tuple = [&]() -> Result<Ref> {
    Ref t = Ref::steal(PyTuple_New(static_cast<Py_ssize_t>(names.size())));
    if (!t) return fail_fetched();
    for (size_t i = 0; i < names.size(); ++i) {
      PyObject* s = PyUnicode_FromString(names[i]);
      if (s == nullptr) return fail_fetched();
      PyTuple_SetItem(t.get(), static_cast<Py_ssize_t>(i), s);
    }
    return t;
  }();
  return set_class_attribute(type, class_name, "__match_args__", std::move(tuple));
}

PythonError tuple_index_out_of_range() { return PythonError(PyExc_IndexError, "tuple index out of range"); }

namespace {

Result<PyTypeObject*> create(ClassDef& def) {
  PyObject* base = nullptr;
  if (def.base != nullptr) {
    KVT_TRY_ASSIGN(b, type_object(*def.base));
    base = reinterpret_cast<PyObject*>(b);
    // Making a union's base class makes its variant classes, this one among them.
    if (def.type != nullptr) return def.type;
  }

  std::vector<PyType_Slot> slots = def.slots;
  slots.push_back({Py_tp_dealloc, reinterpret_cast<void*>(def.dealloc)});
  slots.push_back({Py_tp_new, reinterpret_cast<void*>(def.constructor ? def.constructor : &no_constructor)});
  std::string doc;
  if (!def.text_signature.empty()) doc = def.name + def.text_signature + "\n--\n\n";
  doc += def.doc;
  // The interpreter keeps the doc as a C string: a NUL would silently cut it short.
  if (doc.find('\0') != std::string::npos) {
    return fail(runtime_error("An error occurred while initializing class " + def.name)
                    .with_cause(value_error("class doc cannot contain nul bytes")));
  }
  if (!doc.empty()) slots.push_back({Py_tp_doc, const_cast<char*>(def.keep(std::move(doc)))});
  // The tables end in their sentinel once: a class made again (after a failed attempt, or by two
  // threads at once) must not move the entries a type made before points at.
  if (!def.methods.empty()) {
    if (def.methods.back().ml_name != nullptr) def.methods.push_back({nullptr, nullptr, 0, nullptr});
    slots.push_back({Py_tp_methods, def.methods.data()});
  }
  if (!def.properties.empty()) {
    if (def.properties.back().name != nullptr) def.properties.push_back({nullptr, nullptr, nullptr, nullptr, nullptr});
    slots.push_back({Py_tp_getset, def.properties.data()});
  }
  slots.push_back({0, nullptr});

  const char* spec_name = def.keep(def.module + "." + def.name);
  // Immutable: a class attribute is the same object on every access, and `__new__` cannot be
  // replaced by one that makes an instance whose value was never constructed.
  PyType_Spec spec{spec_name, static_cast<int>(def.basicsize), 0,
                   static_cast<unsigned int>(Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE |
                                             (def.subclassable ? Py_TPFLAGS_BASETYPE : 0)),
                   slots.data()};
  PyObject* type = PyType_FromSpecWithBases(&spec, base);
  if (type == nullptr) {
    return fail(runtime_error("An error occurred while initializing class " + def.name).with_cause(PythonError::fetch()));
  }
  // Making the type can run Python code (a collection calling finalizers), during which another
  // thread may have made the class at its own first lookup: the first one made is the class.
  if (def.type != nullptr) {
    Py_DECREF(type);
    return def.type;
  }
  // Known before the class attributes are made, so that variant classes made by them find
  // their base; kept for the life of the process.
  def.type = reinterpret_cast<PyTypeObject*>(type);
  if (def.init_class) {
    if (Status s = def.init_class(type); !s) {
      def.type = nullptr;
      Py_DECREF(type);
      return fail(std::move(s.error()));
    }
  }
  return def.type;
}

}  // namespace

Result<PyTypeObject*> type_for_registration(ClassDef& def) {
  if (def.type != nullptr) return def.type;
  return create(def);
}

Result<PyTypeObject*> type_object(ClassDef& def) {
  if (def.type != nullptr) return def.type;
  auto type = create(def);
  if (type) return type;
  std::move(type.error()).restore();
  PyErr_Print();
  return fail(panic("failed to create type object for " + def.name));
}

}  // namespace kvt::python_binding
