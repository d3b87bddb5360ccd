// The node-scheduling classes: constructors only.
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/node_scheduling.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::records {

using py::deployment_spec::DeploymentSpecNodeScheduling;
using py::deployment_spec::DeploymentSpecNodeSchedulingAffinity;
using py::deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinity;
using py::deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem;
using py::deployment_spec::DeploymentSpecNodeSchedulingTolerationsItem;

// Describes the class to the binding layer through constants alone; no object of this struct is
// needed. Unlike the DeploymentSpec specialization, it lists no `params` and adds no methods.
template <>
struct PyClassOf<DeploymentSpecNodeScheduling> {
  using T = DeploymentSpecNodeScheduling;
  static constexpr std::string_view name = "DeploymentSpecNodeScheduling";
  // Switches the properties off, so Python code passes values in through the constructor but gets
  // no attribute for reading the fields back. The other classes here do the same.
  static constexpr auto properties = none;
  static constexpr std::string_view doc = "Node scheduling policies for data products.";
};

template <>
struct PyClassOf<DeploymentSpecNodeSchedulingAffinity> {
  using T = DeploymentSpecNodeSchedulingAffinity;
  static constexpr std::string_view name = "DeploymentSpecNodeSchedulingAffinity";
  static constexpr auto properties = none;
  static constexpr std::string_view doc =
      "Affinity rules as defined for kubernetes: "
      "https://kubernetes.io/docs/concepts/scheduling-eviction/assign-pod-node/#affinity-and-anti-affinity";
};

template <>
struct PyClassOf<DeploymentSpecNodeSchedulingAffinityNodeAffinity> {
  using T = DeploymentSpecNodeSchedulingAffinityNodeAffinity;
  static constexpr std::string_view name = "DeploymentSpecNodeSchedulingAffinityNodeAffinity";
  static constexpr auto properties = none;
  // Help text only: this specialization adds no check of the operator, so changing the sentence
  // about `exists` does not change what is accepted.
  static constexpr std::string_view doc =
      "NodeAffinities preferences during scheduling specified by matchExpressions: "
      "https://kubernetes.io/docs/concepts/scheduling-eviction/assign-pod-node/#affinity-and-anti-affinity. "
      "Currently, only exists operator is supported with the respective value.";
};

// Leaves `doc` out, as the tolerations item below does; the name and the property setting are the
// only members given besides the alias.
template <>
struct PyClassOf<DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem> {
  using T = DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem;
  static constexpr std::string_view name = "DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem";
  static constexpr auto properties = none;
};

template <>
struct PyClassOf<DeploymentSpecNodeSchedulingTolerationsItem> {
  using T = DeploymentSpecNodeSchedulingTolerationsItem;
  static constexpr std::string_view name = "DeploymentSpecNodeSchedulingTolerationsItem";
  static constexpr auto properties = none;
};

}  // namespace kvt::records

namespace kvt::python_binding {

using deployment_spec::DeploymentSpecNodeScheduling;
using deployment_spec::DeploymentSpecNodeSchedulingAffinity;
using deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinity;
using deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem;
using deployment_spec::DeploymentSpecNodeSchedulingTolerationsItem;

// Explicit instantiation generates the members of Declared in this translation unit, so a class
// added to this group needs a PyClassOf specialization above and a line here. The specializations
// must stay above these lines: C++ requires an explicit specialization to be declared before the
// first use that would instantiate the template implicitly.
template struct Declared<DeploymentSpecNodeScheduling>;
template struct Declared<DeploymentSpecNodeSchedulingAffinity>;
template struct Declared<DeploymentSpecNodeSchedulingAffinityNodeAffinity>;
template struct Declared<DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem>;
template struct Declared<DeploymentSpecNodeSchedulingTolerationsItem>;

}  // namespace kvt::python_binding
