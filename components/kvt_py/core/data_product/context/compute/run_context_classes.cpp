#include "data_product/context/compute/run_context_classes.hpp"

#include "kvt_core/model/py_context_data.hpp"
#include "kvt_core/secrets/secret_value/secret_json/json_py.hpp"
#include "result/try.hpp"

namespace kvt::core {

using kvt_core::ComputeDriverContext;
using kvt_core::ContextData;
using kvt_core::InputSourceReadContext;
using kvt_core::OutputPortWriteContext;
using py::fail;
using py::Ref;
using py::Result;

namespace {

// A dict argument (None too when `none_allowed`), checked before anything is converted.
py::Status check_dict(const py::Args& args, std::size_t i, bool none_allowed) {
  PyObject* obj = args[i];
  if ((none_allowed && (obj == nullptr || obj == Py_None)) || (obj != nullptr && PyDict_Check(obj))) return {};
  return fail(py::argument_error(args.name(i), py::cannot_convert(obj == nullptr ? Py_None : obj, "PyDict")));
}

// A checked dict argument as a JSON object; None or absent is the empty object.
Result<json::Object> dict_or_empty(PyObject* obj) {
  if (obj == nullptr || obj == Py_None) return json::Object();
  return kvt_core::py_dict_to_json_map(obj);
}

ContextData bare_context(std::string type_hint, json::Object data) {
  ContextData context;
  context.type_hint = std::move(type_hint);
  context.data = std::move(data);
  return context;
}

// ComputeDriverContext(name, version, data)
Result<ComputeDriverContext> make_compute(const py::Args& args) {
  KVT_TRY_ASSIGN(name, args.get<std::string>(0));
  KVT_TRY_ASSIGN(version, args.get<std::string>(1));
  KVT_TRY(check_dict(args, 2, false));
  KVT_TRY_ASSIGN(data, kvt_core::py_dict_to_json_map(args[2]));
  return ComputeDriverContext{std::move(name), std::move(version), std::move(data)};
}

// ReadContext(name, type_hint, data=None, attributes=None)
Result<InputSourceReadContext> make_read(const py::Args& args) {
  KVT_TRY_ASSIGN(name, args.get<std::string>(0));
  KVT_TRY_ASSIGN(type_hint, args.get<std::string>(1));
  KVT_TRY(check_dict(args, 2, true));
  KVT_TRY(check_dict(args, 3, true));
  InputSourceReadContext record;
  if (args[3] != nullptr && args[3] != Py_None) {
    KVT_TRY_ASSIGN(attributes, kvt_core::py_dict_to_sorted_map(args[3]));
    record.attributes = std::move(attributes);
  }
  KVT_TRY_ASSIGN(data, dict_or_empty(args[2]));
  record.name = std::move(name);
  record.context = bare_context(std::move(type_hint), std::move(data));
  record.upstream = kvt_core::SourceAlignedUpstream{"unused"};
  return record;
}

// WriteContext(name, type_hint, data)
Result<OutputPortWriteContext> make_write(const py::Args& args) {
  KVT_TRY_ASSIGN(name, args.get<std::string>(0));
  KVT_TRY_ASSIGN(type_hint, args.get<std::string>(1));
  KVT_TRY(check_dict(args, 2, true));
  KVT_TRY_ASSIGN(data, dict_or_empty(args[2]));
  return OutputPortWriteContext{std::move(name), bare_context(std::move(type_hint), std::move(data)), "unused"};
}

template <class R>
Result<Ref> get_name(const R& r) {
  return py::make_str(r.name);
}
Result<Ref> get_version(const ComputeDriverContext& r) { return py::make_str(r.version); }
Result<Ref> get_data(const ComputeDriverContext& r) { return kvt_core::json_object_to_py(r.data); }

// The input's own attributes travel with its context: the only way they reach Python.
Result<Ref> get_read_context(const InputSourceReadContext& r) {
  ContextData context = r.context;
  context.attributes = r.attributes;
  return kvt_core::context_data_into_py(std::move(context));
}

Result<Ref> get_write_context(const OutputPortWriteContext& r) {
  ContextData context = r.context;
  context.attributes.clear();
  return kvt_core::context_data_into_py(std::move(context));
}

}  // namespace

Result<ComputeDriverContext> extract_compute_driver_context(PyObject* obj, std::string_view argument) {
  auto v = py::extract<ComputeDriverContext>(obj);
  if (!v) return fail(py::argument_error(argument, std::move(v.error())));
  return v;
}

Result<std::vector<InputSourceReadContext>> extract_read_context_list(PyObject* obj) {
  auto v = py::extract<std::vector<InputSourceReadContext>>(obj);
  if (!v) return fail(py::argument_error("inputs", std::move(v.error())));
  return v;
}

Result<std::vector<OutputPortWriteContext>> extract_write_context_list(PyObject* obj) {
  auto v = py::extract<std::vector<OutputPortWriteContext>>(obj);
  if (!v) return fail(py::argument_error("outputs", std::move(v.error())));
  return v;
}

Result<Ref> compute_driver_context_into_py(ComputeDriverContext record) { return py::wrap(std::move(record)); }
Result<Ref> read_context_into_py(InputSourceReadContext record) { return py::wrap(std::move(record)); }
Result<Ref> write_context_into_py(OutputPortWriteContext record) { return py::wrap(std::move(record)); }

}  // namespace kvt::core

namespace kvt::py {

using kvt_core::ComputeDriverContext;
using kvt_core::InputSourceReadContext;
using kvt_core::OutputPortWriteContext;

ClassDef& Binding<ComputeDriverContext>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<ComputeDriverContext>("ComputeDriverContext");
    d.text_signature = "(name, version, data)";
    d.doc = "Exposes the compute driver context to Python";
    d.constructor = &constructor<ComputeDriverContext, &core::make_compute>;
    d.properties = {
        PyGetSetDef{"name", &getter<ComputeDriverContext, &core::get_name<ComputeDriverContext>>, nullptr, nullptr, nullptr},
        PyGetSetDef{"version", &getter<ComputeDriverContext, &core::get_version>, nullptr, nullptr, nullptr},
        PyGetSetDef{"data", &getter<ComputeDriverContext, &core::get_data>, nullptr, nullptr, nullptr},
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<InputSourceReadContext>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<InputSourceReadContext>("ReadContext");
    d.text_signature = "(name, type_hint, data=None, attributes=None)";
    d.doc = "Exposes an input/read context to Python";
    d.constructor = &constructor<InputSourceReadContext, &core::make_read>;
    d.properties = {
        PyGetSetDef{"name", &getter<InputSourceReadContext, &core::get_name<InputSourceReadContext>>, nullptr, nullptr, nullptr},
        PyGetSetDef{"context", &getter<InputSourceReadContext, &core::get_read_context>, nullptr, nullptr, nullptr},
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<OutputPortWriteContext>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<OutputPortWriteContext>("WriteContext");
    d.text_signature = "(name, type_hint, data)";
    d.doc = "Exposes the write context to Python.";
    d.constructor = &constructor<OutputPortWriteContext, &core::make_write>;
    d.properties = {
        PyGetSetDef{"name", &getter<OutputPortWriteContext, &core::get_name<OutputPortWriteContext>>, nullptr, nullptr, nullptr},
        PyGetSetDef{"context", &getter<OutputPortWriteContext, &core::get_write_context>, nullptr, nullptr, nullptr},
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
