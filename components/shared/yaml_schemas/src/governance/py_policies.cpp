/*
 * Exposes access-control policies to Python: the principal, the resource, the policy that joins
 * them, and the enumeration of resource types. The three classes have no properties, so Python
 * builds them through their constructors and passes them on without reading them back. The
 * enumeration is bound separately, by a PyEnumOf specialization and its own Declared
 * instantiation.
 */
#include "yaml_schemas/governance/py_policies.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_enum.hpp"
#include "yaml_schemas/governance/policies_schema.hpp"

namespace kvt::records {

using yaml_schemas::Policy;
using yaml_schemas::PolicyPrincipal;
using yaml_schemas::PolicyResource;

template <>
struct PyClassOf<PolicyPrincipal> {
  static constexpr std::string_view name = "PolicyPrincipal";
  // No parameter list is given here or for PolicyResource, so their constructors come from the
  // shared records code. Only Policy needs a list, because its Python order differs from the
  // file's.
  static constexpr auto properties = none;
};

template <>
struct PyClassOf<PolicyResource> {
  static constexpr std::string_view name = "PolicyResource";
  static constexpr auto properties = none;
};

// No properties: a policy is only handed to the manifest, which stores a copy.
template <>
struct PyClassOf<Policy> {
  using T = Policy;
  static constexpr std::string_view name = "Policy";
  static constexpr auto properties = none;
  static constexpr std::string_view doc =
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
  // The description comes last in Python, first in the file.
  static constexpr auto params = std::tuple{param<&T::name>("name"), param<&T::principals>("principals"),
                                            param<&T::resources>("resources"), param<&T::description>("description")};
};

}  // namespace kvt::records

namespace kvt::python_binding {

using yaml_schemas::Policy;
using yaml_schemas::PolicyPrincipal;
using yaml_schemas::PolicyResource;
using yaml_schemas::PolicyResourceTypes;

// Each instantiation emits the binding of one class in this translation unit. A class with a
// specialization but no such line would get none from here.
template struct Declared<PolicyPrincipal>;
template struct Declared<PolicyResource>;
template struct Declared<Policy>;

}  // namespace kvt::python_binding

// Written outside the namespaces, hence the fully qualified names. It sets only how members
// compare and leaves the name and texts of the enumeration to the shared code.
template <>
struct kvt::records::PyEnumOf<kvt::yaml_schemas::PolicyResourceTypes> {
  static constexpr py::EnumCompare compare = py::EnumCompare::identity;
};

// Must stay below the PyEnumOf specialization, or the chosen comparison would not be in place when
// the binding is instantiated.
template struct kvt::py::Declared<kvt::yaml_schemas::PolicyResourceTypes>;
