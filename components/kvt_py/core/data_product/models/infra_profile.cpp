/*
 * Files infrastructure profiles by domain and then by name, and presents them to Python. Native
 * code fills a collection through `add`; Python's `get` goes through `find` and hands out a copy,
 * and no method that changes the collection is bound. The PyClassOf specializations describe the
 * classes, and the instantiations at the end generate their bindings from them.
 */
#include "data_product/models/infra_profile.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::kvt_py::data_product::models {

// A profile with the same domain and name as an earlier one replaces it, while the same name in
// another domain is kept apart.
void InfraProfileCollection::add(InfraProfile profile) {
  records::OrderedMap<InfraProfile>* domain = profiles.find(profile.domain);
  if (domain == nullptr) {
    // The first profile of a domain creates its empty inner map, which is then looked up again
    // because the pointer from the first search is null.
    profiles.insert_or_assign(profile.domain, {});
    domain = profiles.find(profile.domain);
  }
  // The key is copied out beforehand because the profile is moved in the same call; moving
  // `profile.name` there instead could leave the stored profile without its name.
  std::string name = profile.name;
  domain->insert_or_assign(std::move(name), std::move(profile));
}

// Null when either the domain or the name is unknown. Without a domain only kDefaultDomain is
// searched, so a profile filed solely under "x" is not found unless "x" is given. The result
// points into the collection and must not be kept across changes to it.
const InfraProfile* InfraProfileCollection::find(std::string_view name, std::optional<std::string_view> domain) const {
  const records::OrderedMap<InfraProfile>* profiles_of_domain = profiles.find(domain.value_or(kDefaultDomain));
  if (profiles_of_domain == nullptr) return nullptr;
  return profiles_of_domain->find(name);
}

}  // namespace kvt::kvt_py::data_product::models

namespace kvt::records {

using kvt_py::data_product::models::InfraProfile;
using kvt_py::data_product::models::InfraProfileCollection;
using kvt_py::data_product::models::InfraProfileService;

constexpr std::string_view kProfileModule = "kvt.core._bindings";

template <>
struct PyClassOf<InfraProfileCollection> {
  // get(name, domain): a new InfraProfile holding a copy of the filed profile, or None.
  static py::Result<py::Ref> get(const InfraProfileCollection& collection, std::string_view name,
                                 std::optional<std::string_view> domain) {
    // The pointer is used only within this call; since the Python object has its own copy, a later
    // `add` does not alter it.
    const InfraProfile* found = collection.find(name, domain);
    if (found == nullptr) return py::Ref::borrow(Py_None);
    return py::wrap<InfraProfile>(*found);
  }

  static constexpr std::string_view name = "InfraProfileCollection";
  static constexpr auto params = none;
  static constexpr auto properties = none;
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {py::typed_method<InfraProfileCollection, "get", &get>(d, nullptr, py::arg("name"), py::arg("domain"))};
  }
};

template <>
struct PyClassOf<InfraProfile> {
  static constexpr std::string_view name = "InfraProfile";
  static constexpr auto params = none;
  static constexpr std::string_view module = kProfileModule;
  static constexpr auto properties = std::tuple{
      property<&InfraProfile::name>("name").read_only(),
      property<&InfraProfile::domain>("domain").read_only(),
      property<&InfraProfile::services>("services").read_only(),
      property<&InfraProfile::description>("description").read_only(),
  };
};

template <>
struct PyClassOf<InfraProfileService> {
  static constexpr std::string_view name = "InfraProfileService";
  static constexpr std::string_view module = kProfileModule;
  static constexpr auto params = std::tuple{
      param<&InfraProfileService::name>("name"),
      param<&InfraProfileService::driver>("driver"),
      param<&InfraProfileService::attributes>("attributes"),
  };
  static constexpr auto properties = std::tuple{
      property<&InfraProfileService::name>("name").read_only(),
      property<&InfraProfileService::driver>("driver").read_only(),
      property<&InfraProfileService::attributes>("attributes").read_only(),
  };
};

}  // namespace kvt::records

namespace kvt::python_binding {

using kvt_py::data_product::models::InfraProfile;
using kvt_py::data_product::models::InfraProfileCollection;
using kvt_py::data_product::models::InfraProfileService;

// These must follow the PyClassOf specializations: C++ does not allow a template to be specialized
// after a use that already instantiated it.
template struct Declared<InfraProfileCollection>;
template struct Declared<InfraProfile>;
template struct Declared<InfraProfileService>;

}  // namespace kvt::python_binding
