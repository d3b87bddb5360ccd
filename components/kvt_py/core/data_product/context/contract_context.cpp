/*
 * Exposes the contract and verification contexts of a run to Python. A contract is either
 * assembled from Python arguments or parsed from JSON texts; both routes end in the same record,
 * which the properties and methods only read. Trigger, inputs and the two transform-state maps are
 * stored inside the nested verification context, although Python reaches them through the
 * contract. Getters build Python values from the record, copying where the stored data must be
 * trimmed or handed over.
 */
#include "data_product/context/contract_context.hpp"
#include "records/py_io.hpp"

#include <map>

#include "data_product/context/compute/run_context_classes.hpp"
#include "data_product/models/triggers/trigger_classes.hpp"
#include "kvt_core/model/py_context_data.hpp"
#include "kvt_core/secrets/secret_value/secret_json/json_py.hpp"
#include "kvt_driver_wire_types/py_model.hpp"
#include "python_binding/dict_by_key.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "result/try.hpp"

namespace kvt::kvt_py {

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

// The service's attributes are dropped here, so they are not stored at all. Both transform-state
// maps stay empty, so a contract built around this record answers `{}` for every model and False
// from has_transform_state.
Result<VerificationRecord> make_verification(kvt_core::ContextData service, std::vector<std::string> models_to_verify) {
  VerificationRecord record;
  record.service = std::move(service);
  record.service.attributes.clear();
  record.models_to_verify = std::move(models_to_verify);
  return record;
}

// Clears the attributes again because a verification context inside a contract parsed from JSON
// did not pass through make_verification. The copy keeps the record unchanged.
Result<Ref> verification_service(const VerificationRecord& r) {
  kvt_core::ContextData service = r.service;
  service.attributes.clear();
  return py::wrap<kvt_core::ContextData>(std::move(service));
}

Result<Ref> verification_models(const VerificationRecord& r) { return py::to_python(r.models_to_verify); }

// `secrets` maps service names to dicts: every key and the kind of every value are checked with the
// other arguments; the values are read after all of them.
Result<ContractContextRecord> make_contract(kvt_core::ComputeDriverContext compute_context,
                                            VerificationRecord verification_context,
                                            records::OrderedMap<py::Dict> secrets,
                                            std::vector<wire::Model> models,
                                            std::optional<TriggerContextObject> triggered_by,
                                            std::optional<std::vector<kvt_core::InputSourceReadContext>> inputs) {
  // Trigger and inputs are arguments of the contract but are stored in its verification context.
  // When either is None, whatever the given verification context already held stays in place.
  if (triggered_by) verification_context.triggered_by = std::move(triggered_by->context);
  if (inputs) verification_context.inputs = std::move(*inputs);
  // One entry per service, in name order.
  std::map<std::string_view, PyObject*> by_service;
  // Keys and values are borrowed from `secrets`, which therefore must stay unmodified until the
  // loop below has finished.
  for (const auto& [service, values] : secrets) by_service.insert_or_assign(service, values.get());
  ContractContextRecord record;
  record.compute_context = std::move(compute_context);
  record.verification_context = std::move(verification_context);
  record.secrets.reserve(by_service.size());
  // Reading in name order also fixes which error is reported: if the dicts for `b` and `a` both
  // fail to convert, the one for `a` is raised, whatever order they were passed in.
  for (const auto& [service, values] : by_service) {
    // A failure returns at once and discards the partly filled record, so Python never receives a
    // contract with some of its secrets.
    KVT_TRY_ASSIGN(map, kvt_core::py_dict_to_sorted_map(values));
    record.secrets.push_back(kvt_core::SecretsHandler{std::string(service), std::move(map)});
  }
  record.models = std::move(models);
  return record;
}

// The record is const and stays the owner of its data, so the wrapper object is made from a copy;
// the next getter does the same.
Result<Ref> contract_compute_context(const ContractContextRecord& r) { return py::wrap<kvt_core::ComputeDriverContext>(r.compute_context); }
Result<Ref> contract_verification_context(const ContractContextRecord& r) { return py::wrap(VerificationRecord(r.verification_context)); }

// One entry per service, in name order; of repeated services the later entry wins whole.
Result<Ref> contract_secrets(const ContractContextRecord& r) {
  return py::dict_by_key(r.secrets, &kvt_core::SecretsHandler::service,
                         [](const kvt_core::SecretsHandler& h) { return kvt_core::json_map_to_py(h.values); });
}

// Python gets the models keyed by name, although the constructor takes them as a list.
Result<Ref> contract_models(const ContractContextRecord& r) { return wire::core_models_by_name(r.models); }

Result<Ref> contract_triggered_by(const ContractContextRecord& r) {
  // None is borrowed, not stolen, because this function owns no reference to it that it could give
  // away.
  if (!r.verification_context.triggered_by) return Ref::borrow(Py_None);
  return trigger_context_into_py(*r.verification_context.triggered_by);
}

// Reads the inputs from the verification context, where make_contract put them. If none were given
// there or here, the result is an empty list.
Result<Ref> contract_inputs(const ContractContextRecord& r) {
  return py::Convert<std::vector<kvt_core::InputSourceReadContext>>::to_python(r.verification_context.inputs);
}

// The bag of one model in a state map; an empty dict when the model is not there.
Result<Ref> state_bag(const kvt_core::StateByModel& states, std::string_view model) {
  // A model with an empty bag and a model that is missing both give `{}`; only has_transform_state
  // can tell the two apart, and only for the live map.
  auto it = states.find(std::string(model));
  if (it == states.end()) return kvt_core::json_map_to_py({});
  return kvt_core::json_map_to_py(it->second);
}

// Looks at the live map alone and does not fall back to the prior one; choosing between them is
// left to the caller.
Result<Ref> transform_state(const ContractContextRecord& r, std::string_view model) {
  return state_bag(r.verification_context.transform_state, model);
}

Result<Ref> prior_transform_state(const ContractContextRecord& r, std::string_view model) {
  return state_bag(r.verification_context.prior_transform_state, model);
}

// Tests for the key, not the content: a model whose live bag is `{}` gives True.
Result<bool> has_transform_state(const ContractContextRecord& r, std::string_view model) {
  return r.verification_context.transform_state.contains(std::string(model));
}

// The names of both maps, each once, in byte order.
Result<Ref> transform_state_models(const ContractContextRecord& r) {
  // Serves as a sorted set; the bool carries no meaning. With prior keys `a` and `b` and live keys
  // `b` and `c`, the result is `[a, b, c]`. The views point into the record's own keys, which
  // outlive this call.
  std::map<std::string_view, bool> names;
  for (const auto& entry : r.verification_context.prior_transform_state) names.emplace(entry.first, true);
  for (const auto& entry : r.verification_context.transform_state) names.emplace(entry.first, true);
  // PyList_New leaves the slots empty, so each one must be filled before the list is returned. If
  // a name cannot be converted, releasing the half-filled list is still valid, as empty slots are
  // skipped.
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(names.size())));
  if (!list) return py::fail_fetched();
  Py_ssize_t i = 0;
  for (const auto& entry : names) {
    auto key = py::make_str(entry.first);
    if (!key) return key;
    // PyList_SetItem takes over the reference, hence release(); keeping it in `key` as well would
    // drop it twice.
    PyList_SetItem(list.get(), i++, key->release());
  }
  return list;
}

// from_json(json, models_json): both texts are Python strs, valid UTF-8 already.
Result<Ref> contract_from_json(std::string_view json, std::string_view models_json) {
  // The models come as a separate text and are joined with the rest by the parser. A parse failure
  // is passed on, and no object is created.
  KVT_TRY_ASSIGN(record, kvt_core::contract_context_from_json(json, models_json, json::Utf8::trusted));
  return py::wrap(std::move(record));
}

}  // namespace

}  // namespace kvt::kvt_py

namespace kvt::records {

using kvt_core::ContractContextRecord;
using kvt_core::VerificationRecord;

// Has no properties for trigger, inputs or transform state, even when the record holds them; those
// are offered by ContractContext.
template <>
struct PyClassOf<VerificationRecord> {
  static constexpr std::string_view name = "VerificationContext";
  static constexpr std::string_view doc = "Exposes the verification context to Python";
  static constexpr auto constructor_args = std::tuple{py::arg("service"), py::arg("models_to_verify")};
  static constexpr auto construct = &kvt_py::make_verification;
  static constexpr auto properties = std::tuple{
      computed<&kvt_py::verification_service>("service"),
      computed<&kvt_py::verification_models>("models_to_verify"),
  };
};

// `triggered_by` and `inputs` may be left out, which make_contract receives as empty optionals.
template <>
struct PyClassOf<ContractContextRecord> {
  static constexpr std::string_view name = "ContractContext";
  static constexpr auto constructor_args =
      std::tuple{py::arg("compute_context"), py::arg("verification_context"), py::arg("secrets"),
                 py::arg("models"),          py::arg("triggered_by") = py::none, py::arg("inputs") = py::none};
  static constexpr auto construct = &kvt_py::make_contract;
  static constexpr auto properties = std::tuple{
      computed<&kvt_py::contract_compute_context>("compute_context"),
      computed<&kvt_py::contract_verification_context>("verification_context"),
      computed<&kvt_py::contract_secrets>("secrets"),
      computed<&kvt_py::contract_models>("models"),
      computed<&kvt_py::contract_triggered_by>("triggered_by"),
      computed<&kvt_py::contract_inputs>("inputs"),
  };
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    using py::arg;
    using T = ContractContextRecord;
    // from_json is static, so it creates a contract without going through make_contract. The state
    // methods take a model name, except transform_state_models, which lists the names worth asking
    // for.
    return {
        py::typed_static_method<T, "from_json", &kvt_py::contract_from_json>(d, nullptr, arg("json"), arg("models_json")),
        py::typed_method<T, "transform_state", &kvt_py::transform_state>(d, kvt_py::kTransformStateDoc, arg("model")),
        py::typed_method<T, "prior_transform_state", &kvt_py::prior_transform_state>(d, kvt_py::kPriorTransformStateDoc,
                                                                                   arg("model")),
        py::typed_method<T, "has_transform_state", &kvt_py::has_transform_state>(d, kvt_py::kHasTransformStateDoc,
                                                                               arg("model")),
        py::noargs_method<T, "transform_state_models", &kvt_py::transform_state_models>(
            d, kvt_py::kTransformStateModelsDoc),
    };
  }
};

}  // namespace kvt::records

namespace kvt::python_binding {

using kvt_core::ContractContextRecord;
using kvt_core::VerificationRecord;

// Both instantiations need the complete PyClassOf tables above, so they have to stay below them.
template struct Declared<VerificationRecord>;
template struct Declared<ContractContextRecord>;

}  // namespace kvt::python_binding
