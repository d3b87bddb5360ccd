// Manifest's Python class: the constructor converts its twenty arguments in signature order and
// checks the version text only once all of them have converted; each property copies.
#include "yaml_schemas/versions/v20260702/manifest/py_manifest.hpp"
#include "yaml_schemas/versions/v20260702/manifest/manifest_schema.hpp"

#include "records/py_sink.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "yaml/emitter.hpp"
#include "yaml_schemas/executors/py_executor.hpp"
#include "yaml_schemas/executors/py_named_executor.hpp"
#include "yaml_schemas/functions/py_rpc_output.hpp"
#include "yaml_schemas/functions/py_user_function.hpp"
#include "yaml_schemas/governance/py_documentation.hpp"
#include "yaml_schemas/governance/py_metadata.hpp"
#include "yaml_schemas/governance/py_policies.hpp"
#include "yaml_schemas/inputs/py_inputs.hpp"
#include "yaml_schemas/models/model_schemas.hpp"
#include "yaml_schemas/models/py_model.hpp"
#include "yaml_schemas/outputs/py_output.hpp"
#include "yaml_schemas/py_manifest_version.hpp"
#include "yaml_schemas/relationships/py_relationship_types.hpp"

namespace kvt::yaml_schemas::versions::v20260702::manifest {

namespace {

// The constructor's `version`: a str, whose check waits until every argument has converted (so a
// wrong argument after it is reported first); the placeholder is replaced by the checked text.
struct VersionArgument {
  static constexpr std::string_view catalogue_type = "str";
  // The first pass: makes sure the object is a str and returns a default-constructed version,
  // without looking at the text.
  static py::Result<ManifestVersion> extract(PyObject* obj) {
    KVT_TRY(py::extract_str_view(obj));
    return ManifestVersion();
  }
  // The second pass reads the same Python object again, because the placeholder kept nothing of
  // its text. A malformed version is thus reported only if no other argument failed to convert.
  static py::Result<ManifestVersion> check_after_all(PyObject* obj) {
    KVT_TRY_ASSIGN(text, py::extract_str_view(obj));
    KVT_TRY_ASSIGN(version, check_manifest_version(text));
    return std::move(version);
  }
};

// Writes the manifest's one written form into a sink of the one writer interface.
template <class Sink>
bool write_tree(Sink& sink, const json::Value& tree) {
  return json::write_value(sink, tree);
}

// Changes only the result type, so that KVT_TRY_ASSIGN in the two Python methods works on a
// py::Result.
py::Result<json::Value> tree_of(const Manifest& m) {
  return manifest_to_json(m);
}

// Builds the dict from the JSON tree and not from the record, so the approval rewrite done by
// manifest_to_json shows in the dict too.
py::Result<py::Ref> manifest_to_dict(const Manifest& m) {
  KVT_TRY_ASSIGN(tree, tree_of(m));
  // The bool from writing is dropped on purpose: finish() returns a py::Result, and that is what
  // carries the outcome to the caller.
  records::PySink sink;
  (void)write_tree(sink, tree);
  return sink.finish();
}

yaml::Result<std::string> yaml_text(const json::Value& tree) {
  yaml::Emitter out;
  // Stops at a failed write and takes the reason from the emitter, which must happen before
  // finish() is called for the text.
  if (!write_tree(out, tree)) return yaml::fail(out.error());
  return out.finish();
}

py::Result<std::string> manifest_to_yaml(const Manifest& m) {
  KVT_TRY_ASSIGN(tree, tree_of(m));
  // The lead is put only on errors from emitting the text. A failure while building the tree has
  // already returned above with its own message.
  KVT_TRY_ASSIGN(text, result::with_lead("YAML serialization error: ", yaml_text(tree)));
  return std::move(text);
}

}  // namespace

}  // namespace kvt::yaml_schemas::versions::v20260702::manifest

namespace kvt::records {

using yaml_schemas::versions::v20260702::manifest::Manifest;

template <>
struct PyClassOf<Manifest> {
  using T = Manifest;
  using Version = yaml_schemas::versions::v20260702::manifest::VersionArgument;
  static constexpr std::string_view name = "Manifest";
  static constexpr bool signature_declared = true;
  // The order is the positional order of the Python constructor, so moving an entry changes what
  // existing positional calls mean. `default_none` lets a caller omit the argument, while
  // `none_is_default` turns a passed None into the field's default. `executors` has both, so
  // leaving it out and passing None both give the default value. The omittable entries stand last,
  // since Python allows no required positional parameter after an optional one.
  static constexpr auto params = std::tuple{
      param<&T::name>("name"),
      param<&T::domain>("domain"),
      param<&T::version, Version>("version"),
      param<&T::access_instructions>("access_instructions"),
      param<&T::description>("description"),
      param<&T::executor>("executor"),
      param<&T::inputs>("inputs"),
      param<&T::metadata>("metadata"),
      param<&T::documentation>("documentation"),
      param<&T::models>("models"),
      param<&T::output>("output"),
      param<&T::policies>("policies").none_is_default(),
      param<&T::relates_to>("relates_to").none_is_default(),
      param<&T::rpc_output>("rpc_output"),
      param<&T::user_functions>("user_functions").none_is_default(),
      param<&T::defer_provisioning>("defer_provisioning").none_is_default(),
      param<&T::always_reprovision_on_boot>("always_reprovision_on_boot").none_is_default(),
      param<&T::provision_timeout_secs>("provision_timeout_secs"),
      param<&T::executors>("executors").default_none().none_is_default(),
      param<&T::orchestration>("orchestration").default_none(),
  };
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    using namespace yaml_schemas::versions::v20260702::manifest;
    // Each entry ties a Python method name to one of the functions above; both take no arguments
    // and start from the same tree.
    return {py::noargs_method<Manifest, "to_dict", &manifest_to_dict>(d),
            py::noargs_method<Manifest, "to_yaml", &manifest_to_yaml>(d)};
  }
};

}  // namespace kvt::records

namespace kvt::python_binding {

template struct Declared<records::Manifest>;

}  // namespace kvt::python_binding
