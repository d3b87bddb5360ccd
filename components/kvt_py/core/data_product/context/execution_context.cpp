#include "data_product/context/execution_context.hpp"

#include "data_product/context/compute/run_context_classes.hpp"
#include "data_product/models/triggers/trigger_classes.hpp"
#include "kvt_core/secrets/secret_value/secret_json/json_py.hpp"
#include "result/try.hpp"

namespace kvt::core {

using kvt_core::ExecutionContext;
using kvt_core::ProvisionContext;
using py::fail;
using py::Ref;
using py::Result;

namespace {

// The arguments both constructors share, converted in order: the name, the lists, the driver.
Result<std::optional<kvt_core::ComputeDriverContext>> compute_driver_argument(const py::Args& args, std::size_t i) {
  if (args[i] == Py_None) return std::optional<kvt_core::ComputeDriverContext>();
  KVT_TRY_ASSIGN(driver, extract_compute_driver_context(args[i], args.name(i)));
  return std::optional<kvt_core::ComputeDriverContext>(std::move(driver));
}

// ExecutionContext(data_product_name, inputs, outputs, compute_driver)
Result<ExecutionContext> make_execution(const py::Args& args) {
  KVT_TRY_ASSIGN(name, args.get<std::string>(0));
  KVT_TRY_ASSIGN(inputs, extract_read_context_list(args[1]));
  KVT_TRY_ASSIGN(outputs, extract_write_context_list(args[2]));
  KVT_TRY_ASSIGN(driver, compute_driver_argument(args, 3));
  KVT_TRY(kvt_core::DataProductFullName::parse(name));
  ExecutionContext record;
  record.data_product = std::move(name);
  record.inputs = std::move(inputs);
  record.output_ports = std::move(outputs);
  record.compute_driver = std::move(driver);
  return record;
}

// ProvisionContext(data_product_name, outputs, compute_driver)
Result<ProvisionContext> make_provision(const py::Args& args) {
  KVT_TRY_ASSIGN(name, args.get<std::string>(0));
  KVT_TRY_ASSIGN(outputs, extract_write_context_list(args[1]));
  KVT_TRY_ASSIGN(driver, compute_driver_argument(args, 2));
  KVT_TRY_ASSIGN(full_name, kvt_core::DataProductFullName::parse(name));
  ProvisionContext record;
  record.data_product = std::move(full_name);
  record.output_ports = std::move(outputs);
  record.compute_driver = std::move(driver);
  return record;
}

template <class Context>
Result<Ref> get_output_ports(const Context& c) {
  return list_into_py<kvt_core::OutputPortWriteContext, &write_context_into_py>(c.output_ports);
}

template <class Context>
Result<Ref> get_compute_driver(const Context& c) {
  if (!c.compute_driver) return Ref::borrow(Py_None);
  return compute_driver_context_into_py(*c.compute_driver);
}

Result<Ref> get_inputs(const ExecutionContext& c) {
  return list_into_py<kvt_core::InputSourceReadContext, &read_context_into_py>(c.inputs);
}

Result<Ref> get_triggered_by(const ExecutionContext& c) {
  if (!c.triggered_by) return Ref::borrow(Py_None);
  return trigger_context_into_py(*c.triggered_by);
}

// The keys of a state map, in byte order.
template <class Map>
Result<Ref> key_list(const Map& map) {
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(map.size())));
  if (!list) return py::fail_fetched();
  Py_ssize_t i = 0;
  for (const auto& entry : map) {
    auto key = py::make_str(entry.first);
    if (!key) return key;
    PyList_SetItem(list.get(), i++, key->release());
  }
  return list;
}

Result<Ref> execution_transform_state_models(const ExecutionContext& c) { return key_list(c.prior_transform_state); }

Result<Ref> execution_prior_transform_state(const ExecutionContext& c, const py::Args& args) {
  KVT_TRY_ASSIGN(model, args.get<std::string>(0));
  auto it = c.prior_transform_state.find(model);
  if (it == c.prior_transform_state.end()) return kvt_core::json_map_to_py({});
  return kvt_core::json_map_to_py(it->second);
}

Result<Ref> prior_provision_state(const ProvisionContext& c) { return kvt_core::json_map_to_py(c.prior_provision_state); }

// from_json(json): the text is a Python str, valid UTF-8 already.
template <class Context, json::Result<Context> (*Read)(std::string_view, json::Utf8)>
Result<Ref> from_json(const py::Args& args) {
  auto text = py::extract_str_view(args[0]);
  if (!text) return fail(py::argument_error(args.name(0), std::move(text.error())));
  KVT_TRY_ASSIGN(record, Read(*text, json::Utf8::trusted));
  return py::wrap(std::move(record));
}

}  // namespace

}  // namespace kvt::core

namespace kvt::py {

using kvt_core::ExecutionContext;
using kvt_core::ProvisionContext;

ClassDef& Binding<ExecutionContext>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<ExecutionContext>("ExecutionContext");
    d.text_signature = "(data_product_name, inputs, outputs, compute_driver)";
    d.doc = "Exposes the transform execution context to Python";
    d.constructor = &constructor<ExecutionContext, &core::make_execution>;
    d.properties = {
        readonly_property("inputs", &getter<ExecutionContext, &core::get_inputs>),
        readonly_property("output_ports", &getter<ExecutionContext, &core::get_output_ports<ExecutionContext>>),
        readonly_property("compute_driver", &getter<ExecutionContext, &core::get_compute_driver<ExecutionContext>>),
        readonly_property("triggered_by", &getter<ExecutionContext, &core::get_triggered_by>),
    };
    d.methods = {
        noargs_method<ExecutionContext, "transform_state_models", &core::execution_transform_state_models>(
            d,
            "Model names that carry transform-state (the keys the kernel seeded and\n"
            "will read back on commit). Empty before the first run with state plumbing."),
        method<ExecutionContext, "prior_transform_state", "(model)", &core::execution_prior_transform_state>(
            d,
            "Prior committed transform-state bag for a single model, as a Python dict.\n"
            "Empty dict if the model has no prior state."),
        static_method<ExecutionContext, "from_json", "(json)",
                      &core::from_json<ExecutionContext, &kvt_core::execution_context_from_json>>(d),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<ProvisionContext>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<ProvisionContext>("ProvisionContext");
    d.text_signature = "(data_product_name, outputs, compute_driver)";
    d.constructor = &constructor<ProvisionContext, &core::make_provision>;
    d.properties = {
        readonly_property("output_ports", &getter<ProvisionContext, &core::get_output_ports<ProvisionContext>>),
        readonly_property("compute_driver", &getter<ProvisionContext, &core::get_compute_driver<ProvisionContext>>),
    };
    d.methods = {
        noargs_method<ProvisionContext, "prior_provision_state", &core::prior_provision_state>(
            d,
            "Prior provision-state bag committed by the last successful `@on_provision`\n"
            "run, as a Python dict. Empty dict on first run or after a manifest bump."),
        static_method<ProvisionContext, "from_json", "(json)",
                      &core::from_json<ProvisionContext, &kvt_core::provision_context_from_json>>(d),
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
