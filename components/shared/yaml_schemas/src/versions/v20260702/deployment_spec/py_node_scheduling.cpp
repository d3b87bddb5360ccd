// The node-scheduling classes: constructors only.
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"

#include "records/python_class.hpp"

namespace kvt::records {

using py::deployment_spec::DeploymentSpecNodeScheduling;
using py::deployment_spec::DeploymentSpecNodeSchedulingAffinity;
using py::deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinity;
using py::deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem;
using py::deployment_spec::DeploymentSpecNodeSchedulingTolerationsItem;

template <>
struct PyClassOf<DeploymentSpecNodeScheduling> {
  using T = DeploymentSpecNodeScheduling;
  static constexpr std::string_view name = "DeploymentSpecNodeScheduling";
  static constexpr auto properties = none;
  static constexpr std::string_view doc = "Node scheduling policies for data products.";
  static constexpr auto params = std::tuple{param<&T::affinity>("affinity"), param<&T::tolerations>("tolerations")};
};

template <>
struct PyClassOf<DeploymentSpecNodeSchedulingAffinity> {
  using T = DeploymentSpecNodeSchedulingAffinity;
  static constexpr std::string_view name = "DeploymentSpecNodeSchedulingAffinity";
  static constexpr auto properties = none;
  static constexpr std::string_view doc =
      "Affinity rules as defined for kubernetes: "
      "https://kubernetes.io/docs/concepts/scheduling-eviction/assign-pod-node/#affinity-and-anti-affinity";
  static constexpr auto params = std::tuple{param<&T::node_affinity>("node_affinity")};
};

template <>
struct PyClassOf<DeploymentSpecNodeSchedulingAffinityNodeAffinity> {
  using T = DeploymentSpecNodeSchedulingAffinityNodeAffinity;
  static constexpr std::string_view name = "DeploymentSpecNodeSchedulingAffinityNodeAffinity";
  static constexpr auto properties = none;
  static constexpr std::string_view doc =
      "NodeAffinities preferences during scheduling specified by matchExpressions: "
      "https://kubernetes.io/docs/concepts/scheduling-eviction/assign-pod-node/#affinity-and-anti-affinity. "
      "Currently, only exists operator is supported with the respective value.";
  static constexpr auto params = std::tuple{param<&T::match_expressions>("match_expressions")};
};

template <>
struct PyClassOf<DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem> {
  using T = DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem;
  static constexpr std::string_view name = "DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem";
  static constexpr auto properties = none;
  static constexpr auto params =
      std::tuple{param<&T::key>("key"), param<&T::operator_>("operator"), param<&T::values>("values")};
};

template <>
struct PyClassOf<DeploymentSpecNodeSchedulingTolerationsItem> {
  using T = DeploymentSpecNodeSchedulingTolerationsItem;
  static constexpr std::string_view name = "DeploymentSpecNodeSchedulingTolerationsItem";
  static constexpr auto properties = none;
  static constexpr auto params = std::tuple{param<&T::exists>("exists")};
};

}  // namespace kvt::records

namespace kvt::python_binding {

using deployment_spec::DeploymentSpecNodeScheduling;
using deployment_spec::DeploymentSpecNodeSchedulingAffinity;
using deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinity;
using deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem;
using deployment_spec::DeploymentSpecNodeSchedulingTolerationsItem;

ClassDef& Binding<DeploymentSpecNodeScheduling>::def() { return records::PyClass<DeploymentSpecNodeScheduling>::def(); }
ClassDef& Binding<DeploymentSpecNodeSchedulingAffinity>::def() {
  return records::PyClass<DeploymentSpecNodeSchedulingAffinity>::def();
}
ClassDef& Binding<DeploymentSpecNodeSchedulingAffinityNodeAffinity>::def() {
  return records::PyClass<DeploymentSpecNodeSchedulingAffinityNodeAffinity>::def();
}
ClassDef& Binding<DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem>::def() {
  return records::PyClass<DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem>::def();
}
ClassDef& Binding<DeploymentSpecNodeSchedulingTolerationsItem>::def() {
  return records::PyClass<DeploymentSpecNodeSchedulingTolerationsItem>::def();
}

}  // namespace kvt::python_binding
