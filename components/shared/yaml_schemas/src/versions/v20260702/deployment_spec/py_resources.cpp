// The resource classes: constructors only. The two quantity classes check their text against the
// quantity pattern and raise Exception with the check's message when it does not match.
#include "records/python_class.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"

namespace kvt::py {

using deployment_spec::DeploymentSpecContainerResources;
using deployment_spec::DeploymentSpecContainerResourceSpec;
using deployment_spec::DeploymentSpecResources;
using deployment_spec::DeploymentSpecResourcesCpu;
using deployment_spec::DeploymentSpecResourcesMemory;

namespace {

template <class Q, std::expected<Q, std::string> (*Parse)(std::string_view)>
Result<Q> make_quantity(const Args& args) {
  auto text = extract_str_view(args[0]);
  if (!text) return fail(argument_error(args.name(0), std::move(text.error())));
  auto q = Parse(*text);
  if (!q) return fail(exception_from_message(std::move(q.error())));
  return std::move(*q);
}

}  // namespace

ClassDef& Binding<DeploymentSpecResources>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = DeploymentSpecResources;
    ClassDef d = class_def<T>("DeploymentSpecResources");
    d.text_signature = "(cpu, memory, kernel, init_container)";
    d.doc = "Memory and CPU requirements of the Data Product overriding the Mesh default";
    d.constructor = &constructor<T, &records::construct<T, records::param<&T::cpu>, records::param<&T::memory>,
                                                        records::param<&T::kernel>, records::param<&T::init_container>>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<DeploymentSpecResourcesCpu>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = DeploymentSpecResourcesCpu;
    ClassDef d = class_def<T>("DeploymentSpecResourcesCpu");
    d.text_signature = "(value)";
    d.doc = "Requested CPU resources following kubernetes resource scheme. E.g., \"500m\"";
    d.constructor = &constructor<T, &make_quantity<T, &deployment_spec::parse_resources_cpu>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<DeploymentSpecResourcesMemory>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = DeploymentSpecResourcesMemory;
    ClassDef d = class_def<T>("DeploymentSpecResourcesMemory");
    d.text_signature = "(value)";
    d.doc = "Requested CPU resources following kubernetes resource scheme. E.g., \"500Mi\"";
    d.constructor = &constructor<T, &make_quantity<T, &deployment_spec::parse_resources_memory>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<DeploymentSpecContainerResources>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = DeploymentSpecContainerResources;
    ClassDef d = class_def<T>("DeploymentSpecContainerResources");
    d.text_signature = "(requests, limits)";
    d.doc =
        "CPU and memory requests and limits for a container (kernel main or init).\n"
        "Used for both `resources.kernel` and `resources.init_container`.";
    d.constructor = &constructor<T, &records::construct<T, records::param<&T::requests>, records::param<&T::limits>>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<DeploymentSpecContainerResourceSpec>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = DeploymentSpecContainerResourceSpec;
    ClassDef d = class_def<T>("DeploymentSpecContainerResourceSpec");
    d.text_signature = "(cpu, memory)";
    d.doc = "CPU and memory resource specification (e.g., cpu: \"500m\", memory: \"256Mi\")";
    d.constructor = &constructor<T, &records::construct<T, records::param<&T::cpu>, records::param<&T::memory>>>;
    return d;
  }());
  return def;
}

}  // namespace kvt::py
