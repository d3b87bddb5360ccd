#pragma once
// The Python side of a declared record: constructor, properties and the conversion methods, beside
// the record's declaration. The binding layer makes the class; these pieces fill its ClassDef.
//
//   ClassDef& Binding<Sampling>::def() {
//     static ClassDef& def = *new ClassDef([] {
//       ClassDef d = class_def<Sampling>("Sampling");
//       d.text_signature = "(limit, method)";            // the parameters, in the Python order
//       d.constructor = &constructor<Sampling, &records::construct<Sampling,
//           records::param<&Sampling::limit, LimitFromPy>, records::param<&Sampling::method>>>;
//       d.properties = {records::property<&Sampling::limit>("limit"), ...};
//       d.methods = {records::to_dict_method<Sampling>(d), records::to_yaml_method<Sampling>(d)};
//       return d;
//     }());
//     return def;
//   }
//
// A parameter or property converts with py::Convert<M> unless a converter is named: a type with
// `static py::Result<M> extract(PyObject*)` (and `to_python(const M&)` for properties). A parameter
// that is not given keeps the member's default value.
#include "python_binding/args.hpp"
#include "python_binding/class.hpp"
#include "records/io.hpp"
#include "records/ordered_map.hpp"
#include "records/record.hpp"

namespace kvt::records {

template <auto Member, class Conv = py::Convert<typename MemberPointer<decltype(Member)>::Type>>
struct param {
  using Class = typename MemberPointer<decltype(Member)>::Class;
  using Type = typename MemberPointer<decltype(Member)>::Type;
  using converter = Conv;
  static constexpr auto member = Member;
};

// A constructor body for py::constructor<T, &construct<T, param<...>...>>: the i-th parameter of
// the class's text signature fills the i-th param's member.
template <class T, class... Params>
py::Result<T> construct(const py::Args& args) {
  T out{};
  std::optional<py::PythonError> error;
  std::size_t i = 0;
  (([&] {
     if (error) return;
     std::size_t index = i++;
     if (!args.given(index)) return;
     auto v = Params::converter::extract(args[index]);
     if (!v) {
       error.emplace(py::argument_error(args.name(index), std::move(v.error())));
       return;
     }
     out.*(Params::member) = std::move(*v);
   }()),
   ...);
  if (error) return py::fail(std::move(*error));
  return out;
}

template <auto Member, class Conv>
py::Result<py::Ref> get_with(const typename MemberPointer<decltype(Member)>::Class& self) {
  return Conv::to_python(self.*Member);
}

template <auto Member, class Conv>
py::Status set_with(typename MemberPointer<decltype(Member)>::Class& self, PyObject* value) {
  auto v = Conv::extract(value);
  if (!v) return py::fail(std::move(v.error()));
  self.*Member = std::move(*v);
  return {};
}

// A read/write property: the getter returns a new object made from a copy, the setter converts
// before it replaces ("argument 'name': ..." on failure), deleting is refused.
template <auto Member, class Conv = py::Convert<typename MemberPointer<decltype(Member)>::Type>>
PyGetSetDef property(const char* name, const char* doc = nullptr) {
  using C = typename MemberPointer<decltype(Member)>::Class;
  return PyGetSetDef{name, &py::getter<C, &get_with<Member, Conv>>, &py::setter<C, &set_with<Member, Conv>>, doc,
                     const_cast<char*>(name)};
}

template <auto Member, class Conv = py::Convert<typename MemberPointer<decltype(Member)>::Type>>
PyGetSetDef readonly_property(const char* name, const char* doc = nullptr) {
  using C = typename MemberPointer<decltype(Member)>::Class;
  return PyGetSetDef{name, &py::getter<C, &get_with<Member, Conv>>, nullptr, doc, const_cast<char*>(name)};
}

// to_dict(): the record's written form as Python values.
template <class T>
py::Result<py::Ref> to_dict_body(const T& value) {
  return to_py(value);
}
template <class T>
PyMethodDef to_dict_method(py::ClassDef& def, const char* doc = nullptr) {
  return py::noargs_method<T, "to_dict", &to_dict_body<T>>(def, doc);
}

// to_yaml(): the record as YAML text; a writer failure raises Exception "YAML serialization error: ...".
template <class T>
py::Result<py::Ref> to_yaml_body(const T& value) {
  auto text = to_yaml(value);
  if (!text) return py::fail(py::exception_from_message("YAML serialization error: " + text.error().text()));
  return py::make_str(*text);
}
template <class T>
PyMethodDef to_yaml_method(py::ClassDef& def, const char* doc = nullptr) {
  return py::noargs_method<T, "to_yaml", &to_yaml_body<T>>(def, doc);
}

// A record read from a Python value, as a new object of its class; failures raise by their kind.
template <class T>
py::Result<py::Ref> from_py_object(PyObject* obj) {
  auto v = from_py<T>(obj);
  if (!v) return py::fail(std::move(v.error()).into_python());
  return py::wrap<T>(std::move(*v));
}

}  // namespace kvt::records

namespace kvt::py {

// Text-keyed ordered maps from and to a dict: only a dict (or subclass) is taken ("'X' object
// cannot be converted to 'PyDict'"), its items in iteration order.
template <class V>
struct Convert<records::OrderedMap<V>> {
  static Result<records::OrderedMap<V>> extract(PyObject* obj) {
    if (!PyDict_Check(obj)) return fail(cannot_convert(obj, "PyDict"));
    records::OrderedMap<V> out;
    Py_ssize_t pos = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(obj, &pos, &key, &value)) {
      Ref k = Ref::borrow(key);
      Ref v = Ref::borrow(value);
      auto ks = Convert<std::string>::extract(k.get());
      if (!ks) return fail(std::move(ks.error()));
      auto vs = Convert<V>::extract(v.get());
      if (!vs) return fail(std::move(vs.error()));
      out.insert_or_assign(std::move(*ks), std::move(*vs));
    }
    return out;
  }
  static Result<Ref> to_python(const records::OrderedMap<V>& map) {
    Ref dict = Ref::steal(PyDict_New());
    if (!dict) return fail_fetched();
    for (const auto& [k, v] : map) {
      auto key = make_str(k);
      if (!key) return fail(std::move(key.error()));
      auto value = Convert<V>::to_python(v);
      if (!value) return fail(std::move(value.error()));
      if (PyDict_SetItem(dict.get(), key->get(), value->get()) < 0) return fail_fetched();
    }
    return dict;
  }
};

}  // namespace kvt::py
