#pragma once
// The platform's infra profiles: named, described sets of infrastructure services of one domain,
// and the collection of every domain's profiles that the platform query returns. Python reads a
// profile only through InfraProfileCollection.get, which hands out a copy.
#include <optional>
#include <string>
#include <string_view>

#include "python_binding/class.hpp"
#include "records/ordered_map.hpp"

namespace kvt::kvt_py::data_product::models {

struct InfraProfileService {
  std::string name;
  std::string driver;
  records::OrderedMap<std::string> attributes;
};

struct InfraProfile {
  std::string name;
  std::string domain;
  records::OrderedMap<InfraProfileService> services;  // by service name
  std::string description;
};

// Profiles filed by domain, then by profile name.
struct InfraProfileCollection {
  records::OrderedMap<records::OrderedMap<InfraProfile>> profiles;

  // The domain a lookup without one searches.
  static constexpr std::string_view kDefaultDomain = "root";

  // Files `profile` under its own domain and name, replacing one filed there before.
  void add(InfraProfile profile);
  // The profile filed under `domain` (the default domain when none is given) and `name`.
  [[nodiscard]] const InfraProfile* find(std::string_view name, std::optional<std::string_view> domain) const;
};

}  // namespace kvt::kvt_py::data_product::models

template <>
struct kvt::py::Binding<kvt::kvt_py::data_product::models::InfraProfile> : kvt::py::Declared<kvt::kvt_py::data_product::models::InfraProfile> {};
extern template struct kvt::py::Declared<kvt::kvt_py::data_product::models::InfraProfile>;
template <>
struct kvt::py::Binding<kvt::kvt_py::data_product::models::InfraProfileService> : kvt::py::Declared<kvt::kvt_py::data_product::models::InfraProfileService> {};
extern template struct kvt::py::Declared<kvt::kvt_py::data_product::models::InfraProfileService>;
template <>
struct kvt::py::Binding<kvt::kvt_py::data_product::models::InfraProfileCollection> : kvt::py::Declared<kvt::kvt_py::data_product::models::InfraProfileCollection> {};
extern template struct kvt::py::Declared<kvt::kvt_py::data_product::models::InfraProfileCollection>;
