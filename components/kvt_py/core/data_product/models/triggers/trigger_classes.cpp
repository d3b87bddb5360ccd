#include "data_product/models/triggers/trigger_classes.hpp"

#include "kvt_core/data_product/uuid_v7.hpp"
#include "kvt_core/secrets/secret_value/secret_json/json_py.hpp"
#include "python_binding/interned.hpp"
#include "result/try.hpp"

namespace kvt::core {

using kvt_core::TriggerContext;
using kvt_core::TriggerData;
using kvt_core::TriggerEvent;
using py::fail;
using py::Ref;
using py::Result;

namespace {

constexpr const char* kTargetModelDoc =
    "Get the target model being executed, if this is a subtransform execution.\n"
    "\n"
    "Returns `None` when executing all models (default behavior).\n"
    "Returns the model name when executing a specific model via the scheduler.";

Result<Ref> steal_new(PyObject* obj) {
  if (obj == nullptr) return py::fail_fetched();
  return Ref::steal(obj);
}

// A timezone-aware datetime in UTC, built through the datetime module (the limited API has no
// datetime C interface). Years outside 1 to 9999 raise the datetime constructor's ValueError.
Result<Ref> utc_datetime(kvt_core::UnixMillis t) {
  static py::Interned datetime_name("datetime"), timezone_name("timezone"), utc_name("utc"), tzinfo_name("tzinfo");
  kvt_core::CivilTime c = kvt_core::civil_time(t);
  auto module = steal_new(PyImport_ImportModule("datetime"));
  if (!module) return module;
  KVT_TRY_ASSIGN(dt_key, datetime_name.get());
  auto cls = steal_new(PyObject_GetAttr(module->get(), dt_key));
  if (!cls) return cls;
  KVT_TRY_ASSIGN(tz_key, timezone_name.get());
  auto timezone = steal_new(PyObject_GetAttr(module->get(), tz_key));
  if (!timezone) return timezone;
  KVT_TRY_ASSIGN(utc_key, utc_name.get());
  auto utc = steal_new(PyObject_GetAttr(timezone->get(), utc_key));
  if (!utc) return utc;
  auto args = steal_new(Py_BuildValue("(LIIIIII)", static_cast<long long>(c.year), c.month, c.day, c.hour, c.minute,
                                      c.second, c.millisecond * 1000));
  if (!args) return args;
  auto kwargs = steal_new(PyDict_New());
  if (!kwargs) return kwargs;
  KVT_TRY_ASSIGN(tzinfo_key, tzinfo_name.get());
  if (PyDict_SetItem(kwargs->get(), tzinfo_key, utc->get()) < 0) return py::fail_fetched();
  return steal_new(PyObject_Call(cls->get(), args->get(), kwargs->get()));
}

Result<Ref> event_type_hint(const TriggerEvent& e) { return py::make_str(e.type_hint); }
Result<Ref> event_trigger_version(const TriggerEvent& e) { return py::make_str(e.trigger_version); }
Result<Ref> event_instance_id(const TriggerEvent& e) { return py::make_str(e.instance_id); }
Result<Ref> event_timestamp(const TriggerEvent& e) { return utc_datetime(e.timestamp); }
Result<Ref> event_value(const TriggerEvent& e) { return kvt_core::json_to_py_dict(e.value); }

Result<Ref> data_trigger_name(const TriggerData& d) { return py::make_str(d.trigger_name); }
Result<Ref> data_events(const TriggerData& d) { return py::to_python(d.events); }

// TriggerContext(id, data)
Result<TriggerContextObject> make_context(const py::Args& args) {
  std::optional<std::string> id;
  if (args[0] != Py_None) {
    KVT_TRY_ASSIGN(text, args.get<std::string>(0));
    id = std::move(text);
  }
  TriggerContextObject out;
  PyObject* data = args[1];
  if (data != Py_None) {
    if (!PyDict_Check(data)) return fail(py::argument_error(args.name(1), py::cannot_convert(data, "PyDict")));
    Ref items = Ref::steal(PyDict_Items(data));
    if (!items) return py::fail_fetched();
    Py_ssize_t n = PyList_Size(items.get());
    for (Py_ssize_t i = 0; i < n; ++i) {
      PyObject* pair = PyList_GetItem(items.get(), i);
      auto key = py::extract<std::string>(PyTuple_GetItem(pair, 0));
      if (!key) return fail(py::argument_error(args.name(1), std::move(key.error())));
      auto value = py::extract<TriggerData>(PyTuple_GetItem(pair, 1));
      if (!value) return fail(py::argument_error(args.name(1), std::move(value.error())));
      out.context.items.insert_or_assign(std::move(*key), std::move(*value));
    }
  }
  out.id = id ? std::move(*id) : kvt_core::new_uuid_v7();
  return out;
}

Result<Ref> context_id(const TriggerContextObject& c) { return py::make_str(c.id); }
Result<Ref> context_target_model(const TriggerContextObject& c) { return py::to_python(c.context.target_model); }

Result<Ref> triggers_for(const TriggerContextObject& c, const py::Args& args) {
  KVT_TRY_ASSIGN(key, args.get<std::string>(0));
  auto it = c.context.items.find(key);
  if (it == c.context.items.end()) return Ref::borrow(Py_None);
  return py::wrap(TriggerData(it->second));
}

Result<Ref> trigger_names(const TriggerContextObject& c) {
  auto list = steal_new(PyList_New(0));
  if (!list) return list;
  for (const auto& [name, data] : c.context.items) {
    auto text = py::make_str(name);
    if (!text) return text;
    if (PyList_Append(list->get(), text->get()) < 0) return py::fail_fetched();
  }
  return list;
}

}  // namespace

Result<Ref> trigger_context_into_py(const TriggerContext& record) {
  return py::wrap(TriggerContextObject{kvt_core::new_uuid_v7(), record});
}

Result<TriggerContext> extract_trigger_context(PyObject* obj, std::string_view argument) {
  auto v = py::extract<TriggerContextObject>(obj);
  if (!v) return fail(py::argument_error(argument, std::move(v.error())));
  return std::move(v->context);
}

}  // namespace kvt::core

namespace kvt::py {

using core::TriggerContextObject;
using kvt_core::TriggerData;
using kvt_core::TriggerEvent;

ClassDef& Binding<TriggerEvent>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<TriggerEvent>("TriggerEvent");
    d.properties = {
        readonly_property("type_hint", &getter<TriggerEvent, &core::event_type_hint>),
        readonly_property("trigger_version", &getter<TriggerEvent, &core::event_trigger_version>),
        readonly_property("instance_id", &getter<TriggerEvent, &core::event_instance_id>),
        readonly_property("timestamp", &getter<TriggerEvent, &core::event_timestamp>),
        readonly_property("value", &getter<TriggerEvent, &core::event_value>),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<TriggerData>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<TriggerData>("TriggerData");
    d.properties = {
        readonly_property("trigger_name", &getter<TriggerData, &core::data_trigger_name>),
        readonly_property("events", &getter<TriggerData, &core::data_events>),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<TriggerContextObject>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<TriggerContextObject>("TriggerContext");
    d.module = "kvt.core._bindings";
    d.text_signature = "(id, data)";
    d.constructor = &constructor<TriggerContextObject, &core::make_context>;
    d.properties = {
        readonly_property("id", &getter<TriggerContextObject, &core::context_id>),
        readonly_property("target_model", &getter<TriggerContextObject, &core::context_target_model>, core::kTargetModelDoc),
    };
    d.methods = {
        method<TriggerContextObject, "triggers_for", "(key)", &core::triggers_for>(d),
        noargs_method<TriggerContextObject, "trigger_names", &core::trigger_names>(d),
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
