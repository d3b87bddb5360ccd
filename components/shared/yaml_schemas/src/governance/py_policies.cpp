#include "yaml_schemas/governance/py_policies.hpp"

#include "records/python_class.hpp"

namespace kvt::py {

using yaml_schemas::Policy;
using yaml_schemas::PolicyPrincipal;
using yaml_schemas::PolicyResource;
using yaml_schemas::PolicyResourceTypes;

namespace {

constexpr const char* kPolicyDoc =
    "An access-control policy attached to a data product manifest.\n"
    "\n"
    "These policies are not the computational policies that the platform's policy service evaluates\n"
    "at run time. They are a separate, simpler construct used only at deployment time, to seed the\n"
    "OpenFGA relationship tuples (`can_discover`, `can_query`, `owner`) of the data product.\n"
    "\n"
    "Two platform components consume them: one turns each principal into OpenFGA tuples when a data\n"
    "product image is built or registered; another shows the policies verbatim to the discovery front\n"
    "end, so that users can see who has access.\n"
    "\n"
    "Run-time access decisions are made by OpenFGA against those tuples, not by iterating this record.";

}  // namespace

ClassDef& Binding<PolicyResourceTypes>::def() {
  static ClassDef& def = *new ClassDef(enum_class_def<PolicyResourceTypes>("PolicyResourceTypes", {.identity = true}));
  return def;
}

ClassDef& Binding<PolicyPrincipal>::def() {
  using T = PolicyPrincipal;
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<T>("PolicyPrincipal");
    d.text_signature = "(user)";
    d.constructor = &constructor<T, &records::construct<T, records::param<&T::user>>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<PolicyResource>::def() {
  using T = PolicyResource;
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<T>("PolicyResource");
    d.text_signature = "(kind)";
    d.constructor = &constructor<T, &records::construct<T, records::param<&T::kind>>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<Policy>::def() {
  using T = Policy;
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<T>("Policy");
    d.doc = kPolicyDoc;
    // The Python order differs from the file order: the description comes last.
    d.text_signature = "(name, principals, resources, description)";
    d.constructor = &constructor<T, &records::construct<T, records::param<&T::name>, records::param<&T::principals>,
                                                         records::param<&T::resources>, records::param<&T::description>>>;
    return d;
  }());
  return def;
}

}  // namespace kvt::py

namespace kvt::yaml_schemas {

py::Result<std::vector<Policy>> extract_policy_list(PyObject* obj) {
  auto v = py::Convert<std::vector<Policy>>::extract(obj);
  if (!v) return py::fail(py::argument_error("policies", std::move(v.error())));
  return v;
}

py::Result<py::Ref> into_py_policy(const Policy& policy) { return py::Convert<Policy>::to_python(policy); }

}  // namespace kvt::yaml_schemas
