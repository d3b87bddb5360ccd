/*
 * Gives Python two read-only views of a run: the context of a transform and that of a provisioning
 * step. A record starts either from the Python constructor, which checks the data product name
 * first, or from the static from_json, which hands the text to the matching kvt_core reader.
 * Getters then convert one field at a time to Python objects, with an absent optional shown as
 * None. The PyClassOf specialisations tie these functions to Python names, and the instantiations
 * at the end turn them into bindings.
 */
#include "data_product/context/execution_context.hpp"
#include "records/py_io.hpp"

#include "data_product/context/compute/run_context_classes.hpp"
#include "data_product/models/triggers/trigger_classes.hpp"
#include "kvt_core/secrets/secret_value/secret_json/json_py.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "result/try.hpp"

namespace kvt::kvt_py {

using kvt_core::ExecutionContext;
using kvt_core::ProvisionContext;
using py::fail;
using py::Ref;
using py::Result;

namespace {

// Backs the Python constructor. It sets neither triggered_by nor prior_transform_state, so a
// context built this way carries no prior state and transform_state_models() gives an empty list;
// from_json is the other way to make one.
Result<ExecutionContext> make_execution(std::string_view name, std::vector<kvt_core::InputSourceReadContext> inputs,
                                       std::vector<kvt_core::OutputPortWriteContext> outputs,
                                       std::optional<kvt_core::ComputeDriverContext> driver) {
  // Parsed for validation alone: a bad name returns its error here, before a record exists, and
  // the parsed value is dropped because this record is given the name as it was written.
  KVT_TRY(kvt_core::DataProductFullName::parse(name));
  ExecutionContext record;
  record.data_product = name;
  record.inputs = std::move(inputs);
  record.output_ports = std::move(outputs);
  record.compute_driver = std::move(driver);
  return record;
}

// Differs from make_execution in that the record keeps the parsed full name, not the text, and
// there are no inputs to take. prior_provision_state is left as the record's default.
Result<ProvisionContext> make_provision(std::string_view name, std::vector<kvt_core::OutputPortWriteContext> outputs,
                                        std::optional<kvt_core::ComputeDriverContext> driver) {
  KVT_TRY_ASSIGN(full_name, kvt_core::DataProductFullName::parse(name));
  ProvisionContext record;
  record.data_product = std::move(full_name);
  record.output_ports = std::move(outputs);
  record.compute_driver = std::move(driver);
  return record;
}

template <class Context>
Result<Ref> get_output_ports(const Context& c) {
  return py::Convert<std::vector<kvt_core::OutputPortWriteContext>>::to_python(c.output_ports);
}

template <class Context>
Result<Ref> get_compute_driver(const Context& c) {
  // The optional must be tested before it is dereferenced below; a context without a driver is
  // normal and reads as None, not as an error.
  if (!c.compute_driver) return Ref::borrow(Py_None);
  return py::wrap<kvt_core::ComputeDriverContext>(*c.compute_driver);
}

Result<Ref> get_inputs(const ExecutionContext& c) {
  return py::Convert<std::vector<kvt_core::InputSourceReadContext>>::to_python(c.inputs);
}

// The trigger is optional: a context whose trigger was not set, such as one from make_execution,
// gives None.
Result<Ref> get_triggered_by(const ExecutionContext& c) {
  if (!c.triggered_by) return Ref::borrow(Py_None);
  return trigger_context_into_py(*c.triggered_by);
}

// The keys of a state map, in byte order.
template <class Map>
Result<Ref> key_list(const Map& map) {
  // The list is created at its final length with empty slots, so the loop must fill exactly
  // map.size() of them. For a map with keys "a" and "b" the length is 2, and slots 0 and 1 are set
  // in turn.
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(map.size())));
  if (!list) return py::fail_fetched();
  Py_ssize_t i = 0;
  for (const auto& entry : map) {
    // On failure the early return drops the half-filled list; Python allows a list with empty
    // slots to be freed, but it must not reach a caller.
    auto key = py::make_str(entry.first);
    if (!key) return key;
    // PyList_SetItem takes over the reference, so the key is released to it; keeping ownership
    // here as well would drop the same reference twice.
    PyList_SetItem(list.get(), i++, key->release());
  }
  return list;
}

Result<Ref> execution_transform_state_models(const ExecutionContext& c) { return key_list(c.prior_transform_state); }

// Looks up one model's bag by exact name. An unknown model is not an error, so callers can read
// state on a first run without asking transform_state_models() beforehand.
Result<Ref> execution_prior_transform_state(const ExecutionContext& c, std::string model) {
  auto it = c.prior_transform_state.find(model);
  if (it == c.prior_transform_state.end()) return kvt_core::json_map_to_py({});
  return kvt_core::json_map_to_py(it->second);
}

Result<Ref> prior_provision_state(const ProvisionContext& c) { return kvt_core::json_map_to_py(c.prior_provision_state); }

// from_json(json): the text is a Python str, valid UTF-8 already.
template <class Context, json::Result<Context> (*Read)(std::string_view, json::Utf8)>
Result<Ref> from_json(std::string_view text) {
  // A text the reader rejects returns its error from here, so no Python object is made for a
  // context that was only partly read.
  KVT_TRY_ASSIGN(record, Read(text, json::Utf8::trusted));
  return py::wrap(std::move(record));
}

}  // namespace

}  // namespace kvt::kvt_py

namespace kvt::records {

using kvt_core::ExecutionContext;
using kvt_core::ProvisionContext;

template <>
struct PyClassOf<ExecutionContext> {
  static constexpr std::string_view name = "ExecutionContext";
  static constexpr std::string_view doc = "Exposes the transform execution context to Python";
  // These names are matched by position with the parameters of make_execution, so the two lists
  // must change together. The argument called "outputs" is read back as the property
  // "output_ports".
  static constexpr auto constructor_args =
      std::tuple{py::arg("data_product_name"), py::arg("inputs"), py::arg("outputs"), py::arg("compute_driver")};
  static constexpr auto construct = &kvt_py::make_execution;
  // Each entry is computed by a getter when Python reads it, and none has a setter here. The name
  // passed to the constructor has no property of its own.
  static constexpr auto properties = std::tuple{
      computed<&kvt_py::get_inputs>("inputs"),
      computed<&kvt_py::get_output_ports<ExecutionContext>>("output_ports"),
      computed<&kvt_py::get_compute_driver<ExecutionContext>>("compute_driver"),
      computed<&kvt_py::get_triggered_by>("triggered_by"),
  };
  // Prior state is offered through methods because a lookup needs a model name. from_json is
  // static, since it creates the context and has no instance to work on.
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    using py::arg;
    return {
        py::noargs_method<ExecutionContext, "transform_state_models", &kvt_py::execution_transform_state_models>(
            d,
            "Model names that carry transform-state (the keys the kernel seeded and\n"
            "will read back on commit). Empty before the first run with state plumbing."),
        py::typed_method<ExecutionContext, "prior_transform_state", &kvt_py::execution_prior_transform_state>(
            d,
            "Prior committed transform-state bag for a single model, as a Python dict.\n"
            "Empty dict if the model has no prior state.",
            arg("model")),
        py::typed_static_method<ExecutionContext, "from_json",
                                &kvt_py::from_json<ExecutionContext, &kvt_core::execution_context_from_json>>(
            d, nullptr, arg("json")),
    };
  }
};

template <>
struct PyClassOf<ProvisionContext> {
  static constexpr std::string_view name = "ProvisionContext";
  // Follows the parameter order of make_provision: name, outputs, driver.
  static constexpr auto constructor_args =
      std::tuple{py::arg("data_product_name"), py::arg("outputs"), py::arg("compute_driver")};
  static constexpr auto construct = &kvt_py::make_provision;
  static constexpr auto properties = std::tuple{
      computed<&kvt_py::get_output_ports<ProvisionContext>>("output_ports"),
      computed<&kvt_py::get_compute_driver<ProvisionContext>>("compute_driver"),
  };
  // Provision state is one bag for the whole data product, so this method takes no model name,
  // unlike prior_transform_state.
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {
        py::noargs_method<ProvisionContext, "prior_provision_state", &kvt_py::prior_provision_state>(
            d,
            "Prior provision-state bag committed by the last successful `@on_provision`\n"
            "run, as a Python dict. Empty dict on first run or after a manifest bump."),
        py::typed_static_method<ProvisionContext, "from_json",
                                &kvt_py::from_json<ProvisionContext, &kvt_core::provision_context_from_json>>(
            d, nullptr, py::arg("json")),
    };
  }
};

}  // namespace kvt::records

namespace kvt::python_binding {

// The header declares these instantiations extern, so other users of the bindings rely on the code
// emitted here; without these two lines they would not link. They stand after the PyClassOf
// specialisations, which must be visible before anything uses them.
template struct Declared<kvt_core::ExecutionContext>;
template struct Declared<kvt_core::ProvisionContext>;

}  // namespace kvt::python_binding
