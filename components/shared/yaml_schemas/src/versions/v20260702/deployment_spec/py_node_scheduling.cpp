// The node-scheduling classes: constructors only.
#include "records/python_class.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"

namespace kvt::py {

using deployment_spec::DeploymentSpecNodeScheduling;
using deployment_spec::DeploymentSpecNodeSchedulingAffinity;
using deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinity;
using deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem;
using deployment_spec::DeploymentSpecNodeSchedulingTolerationsItem;

namespace {

constexpr std::string_view kAffinityLink =
    "https://kubernetes.io/docs/concepts/scheduling-eviction/assign-pod-node/#affinity-and-anti-affinity";

}  // namespace

ClassDef& Binding<DeploymentSpecNodeScheduling>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = DeploymentSpecNodeScheduling;
    ClassDef d = class_def<T>("DeploymentSpecNodeScheduling");
    d.text_signature = "(affinity, tolerations)";
    d.doc = "Node scheduling policies for data products.";
    d.constructor =
        &constructor<T, &records::construct<T, records::param<&T::affinity>, records::param<&T::tolerations>>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<DeploymentSpecNodeSchedulingAffinity>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = DeploymentSpecNodeSchedulingAffinity;
    ClassDef d = class_def<T>("DeploymentSpecNodeSchedulingAffinity");
    d.text_signature = "(node_affinity)";
    d.doc = "Affinity rules as defined for kubernetes: " + std::string(kAffinityLink);
    d.constructor = &constructor<T, &records::construct<T, records::param<&T::node_affinity>>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<DeploymentSpecNodeSchedulingAffinityNodeAffinity>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = DeploymentSpecNodeSchedulingAffinityNodeAffinity;
    ClassDef d = class_def<T>("DeploymentSpecNodeSchedulingAffinityNodeAffinity");
    d.text_signature = "(match_expressions)";
    d.doc = "NodeAffinities preferences during scheduling specified by matchExpressions: " + std::string(kAffinityLink) +
            ". Currently, only exists operator is supported with the respective value.";
    d.constructor = &constructor<T, &records::construct<T, records::param<&T::match_expressions>>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem;
    ClassDef d = class_def<T>("DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem");
    d.text_signature = "(key, operator, values)";
    d.constructor = &constructor<T, &records::construct<T, records::param<&T::key>, records::param<&T::operator_>,
                                                        records::param<&T::values>>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<DeploymentSpecNodeSchedulingTolerationsItem>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = DeploymentSpecNodeSchedulingTolerationsItem;
    ClassDef d = class_def<T>("DeploymentSpecNodeSchedulingTolerationsItem");
    d.text_signature = "(exists)";
    d.constructor = &constructor<T, &records::construct<T, records::param<&T::exists>>>;
    return d;
  }());
  return def;
}

}  // namespace kvt::py
