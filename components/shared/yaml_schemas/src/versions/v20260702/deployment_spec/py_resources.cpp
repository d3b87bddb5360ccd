// The resource classes: constructors only. The two quantity classes check their text against the
// quantity pattern and raise Exception with the check's message when it does not match.
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/resources.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::python_binding {

namespace {

// Adapts a quantity parser to the result type of the binding layer. The parser is a template
// argument, not a runtime one, so each instantiation is an ordinary function taking only the text,
// and its address can be stored in a constexpr `construct` below.
template <class Q, std::expected<Q, yaml_schemas::ConstraintError> (*Parse)(std::string_view)>
Result<Q> make_quantity(std::string_view value) {
  // The return converts the parser's std::expected into Result<Q>: a quantity passes through, and
  // a ConstraintError becomes the binding's error. The parser copies the text into the quantity,
  // so the view has to stay valid only during this call.
  return Parse(value);
}

}  // namespace

}  // namespace kvt::python_binding

namespace kvt::records {

using py::deployment_spec::DeploymentSpecContainerResources;
using py::deployment_spec::DeploymentSpecContainerResourceSpec;
using py::deployment_spec::DeploymentSpecResources;
using py::deployment_spec::DeploymentSpecResourcesCpu;
using py::deployment_spec::DeploymentSpecResourcesMemory;

// The quantity classes that follow bring their own `construct`; this one has none, because it adds
// no check of its own at this level.
template <>
struct PyClassOf<DeploymentSpecResources> {
  using T = DeploymentSpecResources;
  static constexpr std::string_view name = "DeploymentSpecResources";
  static constexpr auto properties = none;
  static constexpr std::string_view doc = "Memory and CPU requirements of the Data Product overriding the Mesh default";
};

// The quantities' constructors are the quantity check itself.
template <>
struct PyClassOf<DeploymentSpecResourcesCpu> {
  static constexpr std::string_view name = "DeploymentSpecResourcesCpu";
  static constexpr auto properties = none;
  static constexpr std::string_view doc = "Requested CPU resources following kubernetes resource scheme. E.g., \"500m\"";
  // Declares the one constructor argument and its Python name, `value`. It has to agree with
  // make_quantity, which takes exactly one text; a second entry here would have no parameter to go
  // to.
  static constexpr auto constructor_args = std::tuple{py::arg("value")};
  // Both template arguments must speak of the same quantity: the parser's return type is tied to
  // the first argument, so pairing the CPU class with the memory parser does not compile.
  static constexpr auto construct = &py::make_quantity<DeploymentSpecResourcesCpu, &py::deployment_spec::parse_resources_cpu>;
};

template <>
struct PyClassOf<DeploymentSpecResourcesMemory> {
  static constexpr std::string_view name = "DeploymentSpecResourcesMemory";
  static constexpr auto properties = none;
  static constexpr std::string_view doc =
      "Requested CPU resources following kubernetes resource scheme. E.g., \"500Mi\"";
  static constexpr auto constructor_args = std::tuple{py::arg("value")};
  // Goes through the same adapter with the memory parser, so the text is held against
  // kMemoryPattern and not kCpuPattern.
  static constexpr auto construct = &py::make_quantity<DeploymentSpecResourcesMemory, &py::deployment_spec::parse_resources_memory>;
};

template <>
struct PyClassOf<DeploymentSpecContainerResources> {
  using T = DeploymentSpecContainerResources;
  static constexpr std::string_view name = "DeploymentSpecContainerResources";
  static constexpr auto properties = none;
  static constexpr std::string_view doc =
      "CPU and memory requests and limits for a container (kernel main or init).\n"
      "Used for both `resources.kernel` and `resources.init_container`.";
};

template <>
struct PyClassOf<DeploymentSpecContainerResourceSpec> {
  using T = DeploymentSpecContainerResourceSpec;
  static constexpr std::string_view name = "DeploymentSpecContainerResourceSpec";
  static constexpr auto properties = none;
  static constexpr std::string_view doc = "CPU and memory resource specification (e.g., cpu: \"500m\", memory: \"256Mi\")";
};

}  // namespace kvt::records

namespace kvt::python_binding {

using deployment_spec::DeploymentSpecContainerResources;
using deployment_spec::DeploymentSpecContainerResourceSpec;
using deployment_spec::DeploymentSpecResources;
using deployment_spec::DeploymentSpecResourcesCpu;
using deployment_spec::DeploymentSpecResourcesMemory;

// One instantiation for each PyClassOf specialization above, placed after them so that the
// specialized descriptions are the ones used.
template struct Declared<DeploymentSpecResources>;
template struct Declared<DeploymentSpecResourcesCpu>;
template struct Declared<DeploymentSpecResourcesMemory>;
template struct Declared<DeploymentSpecContainerResources>;
template struct Declared<DeploymentSpecContainerResourceSpec>;

}  // namespace kvt::python_binding
