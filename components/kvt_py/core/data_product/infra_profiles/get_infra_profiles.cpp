// get_infra_profiles(name=None, domain=None, authentication_context=None): the platform's infra
// profiles, optionally narrowed by the server to a name and a domain, as an InfraProfileCollection.
#include "data_product/platform/platform_functions.hpp"

#include "data_product/models/infra_profile.hpp"
#include "data_product/platform/call_runtime.hpp"
#include "data_product/platform/error_adapters.hpp"
#include "data_product/platform/frame.hpp"
#include "kw_api_types/gql_api_client/infra_profiles.hpp"
#include "python_binding/function.hpp"

namespace kvt::kvt_py {

namespace {

using data_product::models::InfraProfile;
using data_product::models::InfraProfileCollection;
using data_product::models::InfraProfileService;

// Flattens the map of domains to profiles into one collection: two profiles under one domain and
// one under another make three add calls. The map is taken by value so that the strings of its
// records can be moved out, while the keys are copied.
InfraProfileCollection collection_of(kw_api_types::InfraProfileMap map) {
  InfraProfileCollection out;
  for (auto& [domain, profiles] : map) {
    for (auto& [name, record] : profiles) {
      InfraProfile profile{std::move(record.name), std::move(record.domain), {}, std::move(record.description)};
      for (auto& [service_name, s] : record.services) {
        InfraProfileService service{std::move(s.name), std::move(s.driver), {}};
        for (auto& [key, value] : s.attributes) service.attributes.insert_or_assign(key, std::move(value));
        // Filed under the map's key, while the service's own name comes from the record. The
        // attributes must be filled in before this line, since the service is moved away here.
        profile.services.insert_or_assign(service_name, std::move(service));
      }
      // Filed under the key the query filed it under ("root" for a profile without a domain).
      profile.domain = domain;
      // Must come last in the loop body: the profile is moved from, so its services and domain
      // have to be set already.
      out.add(std::move(profile));
    }
  }
  return out;
}

py::Result<py::Ref> get_infra_profiles(std::optional<std::string> name, std::optional<std::string> domain,
                                       std::optional<kvt_py_shared::AuthenticationContext> given) {
  KVT_TRY_ASSIGN(context, platform::context_or_from_env(std::move(given)));
  return platform::with_call_runtime([&](http::Runtime& rt) -> py::Result<py::Ref> {
    // An empty name or domain is passed on as it is; no filtering happens on this side.
    KVT_TRY_ASSIGN(profiles, kw_api_types::query_infra_profiles(rt, context.client, name, domain));
    return py::wrap<InfraProfileCollection>(collection_of(std::move(profiles)));
  });
}

}  // namespace

PyMethodDef& get_infra_profiles_def() {
  using py::arg;
  // Each argument defaults to None, so a call without arguments is valid.
  return py::function<"get_infra_profiles", &get_infra_profiles>(
      arg("name") = py::none, arg("domain") = py::none, arg("authentication_context") = py::none);
}

}  // namespace kvt::kvt_py
