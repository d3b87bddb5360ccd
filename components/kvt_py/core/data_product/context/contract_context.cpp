#include "data_product/context/contract_context.hpp"

#include <map>

#include "data_product/context/compute/run_context_classes.hpp"
#include "data_product/models/triggers/trigger_classes.hpp"
#include "kvt_core/model/py_context_data.hpp"
#include "kvt_core/secrets/secret_value/secret_json/json_py.hpp"
#include "kvt_driver_wire_types/py_model.hpp"
#include "result/try.hpp"

namespace kvt::core {

using kvt_core::ContractContextRecord;
using kvt_core::VerificationRecord;
using py::fail;
using py::Ref;
using py::Result;

namespace {

constexpr const char* kTransformStateDoc =
    "Live in-flight transform-state bag for a single model, as a Python\n"
    "dict. Populated by the kernel for promise verify contexts (snapshot of\n"
    "the current transaction, including this run's writes about to be\n"
    "committed). Empty dict for expectation contexts and when the kernel\n"
    "has not seeded a live snapshot. Like `prior_transform_state`, the\n"
    "returned dict is a freshly-built copy \u2014 the verify surface is\n"
    "**read-only**.";

constexpr const char* kPriorTransformStateDoc =
    "Prior committed transform-state bag for a single model, as a Python dict.\n"
    "Empty dict if the model has no prior state. The dict is a freshly-built\n"
    "copy \u2014 the verify surface is **read-only**; mutating the returned dict\n"
    "does not persist anything (verify functions do not produce state).";

constexpr const char* kHasTransformStateDoc =
    "Whether the kernel seeded a live in-flight `transform_state` bag for\n"
    "this model in the verify context. Distinguishes \"kernel did not seed\n"
    "the current map\" (expectation verify, or no live txn) from \"kernel\n"
    "seeded an empty bag\" (the transform deliberately cleared its state to\n"
    "`{}` this run). The Python provider gates the prefer-current branch\n"
    "on this presence check so a cleared bag is exposed verbatim instead\n"
    "of falling back to the prior committed view.";

constexpr const char* kTransformStateModelsDoc =
    "Model names that carry transform-state in the verify context. This is\n"
    "the union of the prior-committed keys and the live in-flight keys \u2014\n"
    "the Python provider uses it to resolve which model's bag to inject,\n"
    "and either source can supply a model the other doesn't (e.g. a first\n"
    "run has live writes but no prior). Empty when no transform-state has\n"
    "been seeded at all (DP without transform-state, or pre-feature wire\n"
    "payload). Mirrors `ExecutionContext.transform_state_models`.";

// VerificationContext(service, models_to_verify)
Result<VerificationRecord> make_verification(const py::Args& args) {
  KVT_TRY_ASSIGN(service, kvt_core::extract_context_data(args[0], args.name(0)));
  KVT_TRY_ASSIGN(models, args.get<std::vector<std::string>>(1));
  VerificationRecord record;
  record.service = std::move(service);
  record.service.attributes.clear();
  record.models_to_verify = std::move(models);
  return record;
}

Result<Ref> verification_service(const VerificationRecord& r) {
  kvt_core::ContextData service = r.service;
  service.attributes.clear();
  return kvt_core::context_data_into_py(std::move(service));
}

Result<Ref> verification_models(const VerificationRecord& r) { return py::to_python(r.models_to_verify); }

// The secrets argument: service names to dicts, in name order; the values are converted later.
Result<std::map<std::string, Ref>> secrets_argument(PyObject* obj, std::string_view argument) {
  if (!PyDict_Check(obj)) return fail(py::argument_error(argument, py::cannot_convert(obj, "PyDict")));
  Ref items = Ref::steal(PyDict_Items(obj));
  if (!items) return py::fail_fetched();
  std::map<std::string, Ref> out;
  Py_ssize_t n = PyList_Size(items.get());
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* pair = PyList_GetItem(items.get(), i);
    auto service = py::extract<std::string>(PyTuple_GetItem(pair, 0));
    if (!service) return fail(py::argument_error(argument, std::move(service.error())));
    PyObject* values = PyTuple_GetItem(pair, 1);
    if (!PyDict_Check(values)) return fail(py::argument_error(argument, py::cannot_convert(values, "PyDict")));
    out.insert_or_assign(std::move(*service), Ref::borrow(values));
  }
  return out;
}

// ContractContext(compute_context, verification_context, secrets, models, triggered_by=None, inputs=None)
Result<ContractContextRecord> make_contract(const py::Args& args) {
  KVT_TRY_ASSIGN(compute, extract_compute_driver_context(args[0], args.name(0)));
  KVT_TRY_ASSIGN(verification, args.get<VerificationRecord>(1));
  KVT_TRY_ASSIGN(secrets, secrets_argument(args[2], args.name(2)));
  KVT_TRY_ASSIGN(models, args.get<std::vector<wire::Model>>(3));
  if (args.given(4) && args[4] != Py_None) {
    KVT_TRY_ASSIGN(trigger, extract_trigger_context(args[4], args.name(4)));
    verification.triggered_by = std::move(trigger);
  }
  if (args.given(5) && args[5] != Py_None) {
    KVT_TRY_ASSIGN(inputs, extract_read_context_list(args[5]));
    verification.inputs = std::move(inputs);
  }
  ContractContextRecord record;
  record.compute_context = std::move(compute);
  record.verification_context = std::move(verification);
  record.secrets.reserve(secrets.size());
  for (const auto& [service, values] : secrets) {
    KVT_TRY_ASSIGN(map, kvt_core::py_dict_to_sorted_map(values.get()));
    record.secrets.push_back(kvt_core::SecretsHandler{service, std::move(map)});
  }
  record.models = std::move(models);
  return record;
}

Result<Ref> contract_compute_context(const ContractContextRecord& r) { return compute_driver_context_into_py(r.compute_context); }
Result<Ref> contract_verification_context(const ContractContextRecord& r) { return py::wrap(VerificationRecord(r.verification_context)); }

// One entry per service, in name order; of repeated services the later entry wins whole.
Result<Ref> contract_secrets(const ContractContextRecord& r) {
  std::map<std::string_view, const kvt_core::SortedJsonMap*> by_service;
  for (const kvt_core::SecretsHandler& h : r.secrets) by_service.insert_or_assign(h.service, &h.values);
  Ref dict = Ref::steal(PyDict_New());
  if (!dict) return py::fail_fetched();
  for (const auto& [service, values] : by_service) {
    auto v = kvt_core::json_map_to_py(*values);
    if (!v) return v;
    auto k = py::make_str(service);
    if (!k) return k;
    if (PyDict_SetItem(dict.get(), k->get(), v->get()) < 0) return py::fail_fetched();
  }
  return dict;
}

// Model name to a CoreModel, in name order; of repeated names the later model wins.
Result<Ref> contract_models(const ContractContextRecord& r) {
  std::map<std::string_view, const wire::Model*> by_name;
  for (const wire::Model& m : r.models) by_name.insert_or_assign(m.name, &m);
  Ref dict = Ref::steal(PyDict_New());
  if (!dict) return py::fail_fetched();
  for (const auto& [name, model] : by_name) {
    auto v = wire::core_model_into_py(*model);
    if (!v) return v;
    auto k = py::make_str(name);
    if (!k) return k;
    if (PyDict_SetItem(dict.get(), k->get(), v->get()) < 0) return py::fail_fetched();
  }
  return dict;
}

Result<Ref> contract_triggered_by(const ContractContextRecord& r) {
  if (!r.verification_context.triggered_by) return Ref::borrow(Py_None);
  return trigger_context_into_py(*r.verification_context.triggered_by);
}

Result<Ref> contract_inputs(const ContractContextRecord& r) {
  return list_into_py<kvt_core::InputSourceReadContext, &read_context_into_py>(r.verification_context.inputs);
}

// The bag of one model in a state map; an empty dict when the model is not there.
Result<Ref> state_bag(const kvt_core::StateByModel& states, const py::Args& args) {
  auto model = py::extract_str_view(args[0]);
  if (!model) return fail(py::argument_error(args.name(0), std::move(model.error())));
  auto it = states.find(std::string(*model));
  if (it == states.end()) return kvt_core::json_map_to_py({});
  return kvt_core::json_map_to_py(it->second);
}

Result<Ref> transform_state(const ContractContextRecord& r, const py::Args& args) {
  return state_bag(r.verification_context.transform_state, args);
}

Result<Ref> prior_transform_state(const ContractContextRecord& r, const py::Args& args) {
  return state_bag(r.verification_context.prior_transform_state, args);
}

Result<Ref> has_transform_state(const ContractContextRecord& r, const py::Args& args) {
  auto model = py::extract_str_view(args[0]);
  if (!model) return fail(py::argument_error(args.name(0), std::move(model.error())));
  return py::to_python(r.verification_context.transform_state.contains(std::string(*model)));
}

// The names of both maps, each once, in byte order.
Result<Ref> transform_state_models(const ContractContextRecord& r) {
  std::map<std::string_view, bool> names;
  for (const auto& entry : r.verification_context.prior_transform_state) names.emplace(entry.first, true);
  for (const auto& entry : r.verification_context.transform_state) names.emplace(entry.first, true);
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(names.size())));
  if (!list) return py::fail_fetched();
  Py_ssize_t i = 0;
  for (const auto& entry : names) {
    auto key = py::make_str(entry.first);
    if (!key) return key;
    PyList_SetItem(list.get(), i++, key->release());
  }
  return list;
}

// from_json(json, models_json): both texts are Python strs, valid UTF-8 already.
Result<Ref> contract_from_json(const py::Args& args) {
  auto json = py::extract_str_view(args[0]);
  if (!json) return fail(py::argument_error(args.name(0), std::move(json.error())));
  auto models = py::extract_str_view(args[1]);
  if (!models) return fail(py::argument_error(args.name(1), std::move(models.error())));
  KVT_TRY_ASSIGN(record, kvt_core::contract_context_from_json(*json, *models, json::Utf8::trusted));
  return py::wrap(std::move(record));
}

}  // namespace

}  // namespace kvt::core

namespace kvt::py {

using kvt_core::ContractContextRecord;
using kvt_core::VerificationRecord;

ClassDef& Binding<VerificationRecord>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<VerificationRecord>("VerificationContext");
    d.text_signature = "(service, models_to_verify)";
    d.doc = "Exposes the verification context to Python";
    d.constructor = &constructor<VerificationRecord, &core::make_verification>;
    d.properties = {
        readonly_property("service", &getter<VerificationRecord, &core::verification_service>),
        readonly_property("models_to_verify", &getter<VerificationRecord, &core::verification_models>),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<ContractContextRecord>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<ContractContextRecord>("ContractContext");
    d.text_signature = "(compute_context, verification_context, secrets, models, triggered_by=None, inputs=None)";
    d.constructor = &constructor<ContractContextRecord, &core::make_contract>;
    d.properties = {
        readonly_property("compute_context", &getter<ContractContextRecord, &core::contract_compute_context>),
        readonly_property("verification_context", &getter<ContractContextRecord, &core::contract_verification_context>),
        readonly_property("secrets", &getter<ContractContextRecord, &core::contract_secrets>),
        readonly_property("models", &getter<ContractContextRecord, &core::contract_models>),
        readonly_property("triggered_by", &getter<ContractContextRecord, &core::contract_triggered_by>),
        readonly_property("inputs", &getter<ContractContextRecord, &core::contract_inputs>),
    };
    d.methods = {
        static_method<ContractContextRecord, "from_json", "(json, models_json)", &core::contract_from_json>(d),
        method<ContractContextRecord, "transform_state", "(model)", &core::transform_state>(d, core::kTransformStateDoc),
        method<ContractContextRecord, "prior_transform_state", "(model)", &core::prior_transform_state>(
            d, core::kPriorTransformStateDoc),
        method<ContractContextRecord, "has_transform_state", "(model)", &core::has_transform_state>(
            d, core::kHasTransformStateDoc),
        noargs_method<ContractContextRecord, "transform_state_models", &core::transform_state_models>(
            d, core::kTransformStateModelsDoc),
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
