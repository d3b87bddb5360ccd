// The module-initialisation entry points. Each module is built once per process and cached; the
// stand-alone entry points exist for loading this file under another module name.
#include "contracts/dbt_config.hpp"
#include "contracts/dbt_mapping.hpp"
#include "contracts/field_verifier.hpp"
#include "dsl/render_dsl.hpp"
#include "lib/bodies.hpp"
#include "data_product/console.hpp"
#include "python_binding/module_contents.hpp"
#include "semantic_registry/module_body.hpp"
#include "yaml_schemas/module_body.hpp"

namespace kvt::kvt_py {

namespace {

py::Status bindings_module_body(PyObject* module);

#define KVT_MODULE_DEF(var, name, doc, body, functions) \
  py::ModuleDefinition var { {PyModuleDef_HEAD_INIT, name, doc, 0, nullptr, nullptr, nullptr, nullptr, nullptr}, body, functions }

// The top-level module's functions (and the stand-alone copy of its body) carry no module; the
// submodules' functions carry theirs.
KVT_MODULE_DEF(g_bindings_module, "_bindings", "The natively implemented core of the kvt Python SDK.",
               &bindings_module_body, py::FunctionOwner::none);
KVT_MODULE_DEF(g_standalone_bindings, "bindings", "", &bindings_body, py::FunctionOwner::none);
KVT_MODULE_DEF(g_modeling, "modeling", "", &modeling_body, py::FunctionOwner::none);
KVT_MODULE_DEF(g_semantics, "semantics", "", &semantic_registry::register_semantics_module, py::FunctionOwner::module);
KVT_MODULE_DEF(g_yaml_schemas, "yaml_schemas", "", &yaml_schemas::register_yaml_schemas, py::FunctionOwner::module);

#undef KVT_MODULE_DEF

// A submodule of kvt.core._bindings: an attribute of it and an entry of sys.modules, one object.
py::Status add_submodule(PyObject* module, py::ModuleDefinition& definition, const char* key) {
  if (auto s = py::register_submodule(module, definition); !s) return s;
  auto built = py::build_module(definition);
  if (!built) return py::fail(py::panic("failed to wrap pymodule: " + std::move(built.error()).debug()));
  return py::store_in_sys_modules(key, built->get());
}

// A class and its function: both registrations run; the first failure is reported.
using FieldVerifierContents =
    py::AllOf<py::Classes<contracts::FieldVerifier>, py::Functions<&contracts::field_verifiers_to_sodacl_yaml_def>>;
using DbtContents = py::AllOf<py::Classes<contracts::DbtConfig>, py::Functions<&contracts::load_dbt_mapping_file_def>>;

py::Status bindings_module_body(PyObject* module) {
  if (auto s = write_stdout("Loading kvt.core v" KVT_CORE_VERSION "\n"); !s) return s;
  if (auto s = py::register_function(module, dsl::render_dsl_def()); !s) return s;
  if (auto s = bindings_body(module); !s) return s;
  if (auto s = py::register_contents<FieldVerifierContents>(module); !s) return s;
  if (auto s = modeling_body(module); !s) return s;
  if (auto s = py::register_contents<DbtContents>(module); !s) return s;
  if (auto s = add_submodule(module, g_yaml_schemas, "kvt.core.yaml_schemas"); !s) return s;
  return add_submodule(module, g_semantics, "kvt.core.semantics");
}

}  // namespace

}  // namespace kvt::kvt_py

PyMODINIT_FUNC PyInit__bindings() { return kvt::py::module_entry(kvt::kvt_py::g_bindings_module); }
PyMODINIT_FUNC PyInit_bindings() { return kvt::py::module_entry(kvt::kvt_py::g_standalone_bindings); }
PyMODINIT_FUNC PyInit_modeling() { return kvt::py::module_entry(kvt::kvt_py::g_modeling); }
PyMODINIT_FUNC PyInit_semantics() { return kvt::py::module_entry(kvt::kvt_py::g_semantics); }
PyMODINIT_FUNC PyInit_yaml_schemas() { return kvt::py::module_entry(kvt::kvt_py::g_yaml_schemas); }
