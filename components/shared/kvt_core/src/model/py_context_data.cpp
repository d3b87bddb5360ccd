// ContextData as a Python class: built from Python for local runs, handed out by the contexts.
#include "kvt_core/model/py_context_data.hpp"

#include "kvt_core/secrets/secret_value/secret_json/json_py.hpp"
#include "kvt_driver_wire_types/py_model.hpp"
#include "result/try.hpp"

namespace kvt::kvt_core {

using py::fail;
using py::Ref;
using py::Result;

namespace {

// ContextData(type_hint, data, models)
Result<ContextData> make(const py::Args& args) {
  KVT_TRY_ASSIGN(type_hint, args.get<std::string>(0));
  PyObject* data = args[1];
  if (data != Py_None && !PyDict_Check(data)) return fail(py::argument_error(args.name(1), py::cannot_convert(data, "PyDict")));
  PyObject* models = args[2];
  if (auto s = py::check_sequence(models); !s) return fail(py::argument_error(args.name(2), std::move(s.error())));
  std::vector<Ref> items;
  auto collected = py::for_each_item(models, [&](PyObject* item) -> py::Status {
    items.push_back(Ref::borrow(item));
    return {};
  });
  if (!collected) return fail(py::argument_error(args.name(2), std::move(collected.error())));

  ContextData value;
  value.type_hint = std::move(type_hint);
  if (data == Py_None) {
    value.data = json::Object();
  } else {
    KVT_TRY_ASSIGN(object, py_dict_to_json_map(data));
    value.data = std::move(object);
  }
  value.models.reserve(items.size());
  for (const Ref& item : items) {
    KVT_TRY_ASSIGN(model, wire::core_model_from_py(item.get()));
    value.models.push_back(ModelContext{std::move(model), std::nullopt});
  }
  return value;
}

Result<Ref> get_type_hint(const ContextData& v) { return py::make_str(v.type_hint); }
Result<Ref> get_data(const ContextData& v) { return json_to_py_dict(v.data); }
Result<Ref> get_attributes(const ContextData& v) { return json_map_to_py(v.attributes); }

Result<Ref> get_models(const ContextData& v) { return wire::core_models_by_name(v.models, &ModelContext::model); }

}  // namespace

Result<Ref> context_data_into_py(ContextData value) { return py::wrap(std::move(value)); }

Result<ContextData> extract_context_data(PyObject* obj, std::string_view argument) {
  auto v = py::extract<ContextData>(obj);
  if (!v) return fail(py::argument_error(argument, std::move(v.error())));
  return v;
}

}  // namespace kvt::kvt_core

namespace kvt::py {

using kvt_core::ContextData;

ClassDef& Binding<ContextData>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<ContextData>("ContextData");
    d.text_signature = "(type_hint, data, models)";
    d.doc = "Exposes the opaque context data for a service or driver to Python";
    d.constructor = &constructor<ContextData, &kvt_core::make>;
    d.properties = {
        PyGetSetDef{"type_hint", &getter<ContextData, &kvt_core::get_type_hint>, nullptr, nullptr, nullptr},
        PyGetSetDef{"data", &getter<ContextData, &kvt_core::get_data>, nullptr, nullptr, nullptr},
        PyGetSetDef{"models", &getter<ContextData, &kvt_core::get_models>, nullptr, nullptr, nullptr},
        PyGetSetDef{"attributes", &getter<ContextData, &kvt_core::get_attributes>, nullptr,
                    "Input config attributes (infra-profile public attributes + source-aligned\n"
                    "`.config({...})` passthrough keys). Empty for non-input contexts.",
                    nullptr},
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
