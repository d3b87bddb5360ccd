#include "data_product/models/infra_profile.hpp"

#include "records/python_class.hpp"

namespace kvt::core::data_product::models {

void InfraProfileCollection::add(InfraProfile profile) {
  records::OrderedMap<InfraProfile>* domain = profiles.find(profile.domain);
  if (domain == nullptr) {
    profiles.insert_or_assign(profile.domain, {});
    domain = profiles.find(profile.domain);
  }
  std::string name = profile.name;
  domain->insert_or_assign(std::move(name), std::move(profile));
}

const InfraProfile* InfraProfileCollection::find(std::string_view name, std::optional<std::string_view> domain) const {
  const records::OrderedMap<InfraProfile>* profiles_of_domain = profiles.find(domain.value_or(kDefaultDomain));
  if (profiles_of_domain == nullptr) return nullptr;
  return profiles_of_domain->find(name);
}

}  // namespace kvt::core::data_product::models

namespace kvt::py {

using core::data_product::models::InfraProfile;
using core::data_product::models::InfraProfileCollection;
using core::data_product::models::InfraProfileService;

namespace {

constexpr const char* kModule = "kvt.core._bindings";

// get(name, domain): a new InfraProfile holding a copy of the filed profile, or None.
Result<Ref> get_profile(const InfraProfileCollection& collection, const Args& args) {
  auto name = args.get<std::string>(0);
  if (!name) return fail(std::move(name.error()));
  auto domain = args.optional<std::string>(1);
  if (!domain) return fail(std::move(domain.error()));
  const InfraProfile* found = collection.find(*name, *domain);
  if (found == nullptr) return Ref::borrow(Py_None);
  return wrap<InfraProfile>(*found);
}

}  // namespace

ClassDef& Binding<InfraProfile>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<InfraProfile>("InfraProfile");
    d.module = kModule;
    d.properties = {records::readonly_property<&InfraProfile::name>("name"),
                    records::readonly_property<&InfraProfile::domain>("domain"),
                    records::readonly_property<&InfraProfile::services>("services"),
                    records::readonly_property<&InfraProfile::description>("description")};
    return d;
  }());
  return def;
}

ClassDef& Binding<InfraProfileService>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<InfraProfileService>("InfraProfileService");
    d.module = kModule;
    d.text_signature = "(name, driver, attributes)";
    d.constructor = &constructor<
        InfraProfileService,
        &records::construct<InfraProfileService, records::param<&InfraProfileService::name>,
                            records::param<&InfraProfileService::driver>, records::param<&InfraProfileService::attributes>>>;
    d.properties = {records::readonly_property<&InfraProfileService::name>("name"),
                    records::readonly_property<&InfraProfileService::driver>("driver"),
                    records::readonly_property<&InfraProfileService::attributes>("attributes")};
    return d;
  }());
  return def;
}

ClassDef& Binding<InfraProfileCollection>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<InfraProfileCollection>("InfraProfileCollection");
    d.methods = {method<InfraProfileCollection, "get", "(name, domain)", &get_profile>(d)};
    return d;
  }());
  return def;
}

}  // namespace kvt::py
