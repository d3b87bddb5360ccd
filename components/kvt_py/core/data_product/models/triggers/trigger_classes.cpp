/*
 * Exposes trigger records to Python as the classes TriggerContext, TriggerData and TriggerEvent.
 * The functions in the unnamed namespace do the work behind constructors, properties and methods,
 * and the PyClassOf specializations further down tie them to their Python names. A context starts
 * either in Python, through make_context, or in C++, through trigger_context_into_py, and both end
 * in a TriggerContextObject that owns its items. Failures of Python calls travel back as error
 * results, not as a pending exception.
 */
#include "data_product/models/triggers/trigger_classes.hpp"
#include "kvt_core/data_product/trigger.hpp"

#include "kvt_core/data_product/uuid_v7.hpp"
#include "kvt_core/secrets/secret_value/secret_json/json_py.hpp"
#include "python_binding/interned.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "result/try.hpp"

namespace kvt::kvt_py {

using kvt_core::TriggerContext;
using kvt_core::TriggerData;
using kvt_core::TriggerEvent;
using py::fail;
using py::Ref;
using py::Result;

namespace {

constexpr std::string_view kTargetModelDoc =
    "Get the target model being executed, if this is a subtransform execution.\n"
    "\n"
    "Returns `None` when executing all models (default behavior).\n"
    "Returns the model name when executing a specific model via the scheduler.";

// Takes ownership of the new reference a C API call returned. Null means that call raised, so the
// pending exception is fetched into the error result. Pass only new references here: a borrowed
// one would be released once too often.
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
  // Without tzinfo the constructor would return a naive datetime, which Python refuses to order
  // against aware ones.
  KVT_TRY_ASSIGN(tzinfo_key, tzinfo_name.get());
  if (PyDict_SetItem(kwargs->get(), tzinfo_key, utc->get()) < 0) return py::fail_fetched();
  return steal_new(PyObject_Call(cls->get(), args->get(), kwargs->get()));
}

Result<Ref> event_timestamp(const TriggerEvent& e) { return utc_datetime(e.timestamp); }
Result<Ref> event_value(const TriggerEvent& e) { return kvt_core::json_to_py_dict(e.value); }

// No id: a fresh one. The data's keys and values are all converted before the context is made.
Result<TriggerContextObject> make_context(std::optional<std::string> id,
                                          std::optional<records::OrderedMap<TriggerData>> data) {
  // target_model is not set here: a context constructed from Python keeps the record's default for
  // it.
  TriggerContextObject out;
  if (data) {
    for (auto& [name, trigger] : *data) out.context.items.insert_or_assign(name, std::move(trigger));
  }
  // Only a missing id is replaced. An empty string counts as given and is kept.
  out.id = id ? std::move(*id) : kvt_core::new_uuid_v7();
  return out;
}

Result<Ref> context_target_model(const TriggerContextObject& c) { return py::to_python(c.context.target_model); }

// An unknown key gives None, not a KeyError. A found entry is copied into its own Python object,
// which therefore stays valid after the context is gone.
Result<Ref> triggers_for(const TriggerContextObject& c, std::string key) {
  auto it = c.context.items.find(key);
  if (it == c.context.items.end()) return Ref::borrow(Py_None);
  return py::wrap(TriggerData(it->second));
}

// Builds a new list on each call, in the iteration order of the items, so changing the list leaves
// the context as it was. PyList_Append takes its own reference, which lets `text` release its one
// at the end of each round.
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

// Copies the whole record, target_model included, so the Python object does not depend on the
// lifetime of `record`.
Result<Ref> trigger_context_into_py(const TriggerContext& record) {
  return py::wrap(TriggerContextObject{kvt_core::new_uuid_v7(), record});
}

}  // namespace kvt::kvt_py

namespace kvt::records {

using kvt_py::TriggerContextObject;
using kvt_core::TriggerData;
using kvt_core::TriggerEvent;

// timestamp and value go through functions because the record holds them as milliseconds and JSON,
// which need converting to a datetime and a dict.
template <>
struct PyClassOf<TriggerEvent> {
  static constexpr std::string_view name = "TriggerEvent";
  static constexpr auto params = none;  // no constructor
  static constexpr auto properties = std::tuple{
      property<&TriggerEvent::type_hint>("type_hint").read_only(),
      property<&TriggerEvent::trigger_version>("trigger_version").read_only(),
      property<&TriggerEvent::instance_id>("instance_id").read_only(),
      computed<&kvt_py::event_timestamp>("timestamp"),
      computed<&kvt_py::event_value>("value"),
  };
};

template <>
struct PyClassOf<TriggerData> {
  static constexpr std::string_view name = "TriggerData";
  static constexpr auto params = none;  // no constructor
};

// Python's TriggerContext is backed by TriggerContextObject, since the plain record has no id.
template <>
struct PyClassOf<TriggerContextObject> {
  static constexpr std::string_view name = "TriggerContext";
  static constexpr std::string_view module = "kvt.core._bindings";
  // Same order as the parameters of make_context.
  static constexpr auto constructor_args = std::tuple{py::arg("id"), py::arg("data")};
  static constexpr auto construct = &kvt_py::make_context;
  static constexpr auto properties = std::tuple{
      property<&TriggerContextObject::id>("id").read_only(),
      computed<&kvt_py::context_target_model>("target_model").documented(kvt_py::kTargetModelDoc),
  };
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {
        py::typed_method<TriggerContextObject, "triggers_for", &kvt_py::triggers_for>(d, nullptr, py::arg("key")),
        py::noargs_method<TriggerContextObject, "trigger_names", &kvt_py::trigger_names>(d),
    };
  }
};

}  // namespace kvt::records

namespace kvt::python_binding {

// The header declares these instantiations extern, so they must be defined once, here, or linking
// fails. They stand after the PyClassOf specializations, which have to be declared before anything
// instantiates them.
template struct Declared<kvt_core::TriggerEvent>;
template struct Declared<kvt_core::TriggerData>;
template struct Declared<kvt_py::TriggerContextObject>;

}  // namespace kvt::python_binding
