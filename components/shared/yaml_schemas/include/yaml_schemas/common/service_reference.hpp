#pragma once
// ServiceReference: the name of a service of the data product's infra profile, where the manifest
// refers to one as a typed reference. Any text, unchecked. Written as the name itself. Its Python
// class: py_service_reference.hpp.
#include "result/try.hpp"
#include <string>

#include "records/schema.hpp"

namespace kvt::yaml_schemas {

struct ServiceReference {
  std::string name;
  friend bool operator==(const ServiceReference&, const ServiceReference&) = default;
};

}  // namespace kvt::yaml_schemas

namespace kvt::records {

template <>
struct Schema<yaml_schemas::ServiceReference> {
  static yaml::Result<yaml_schemas::ServiceReference> read(yaml::Cursor& c) {
    KVT_TRY_ASSIGN(name, Schema<std::string>::read(c));
    return yaml_schemas::ServiceReference{std::move(name)};
  }
  static yaml::Result<yaml_schemas::ServiceReference> read_buffered(const yaml::Content& c) {
    KVT_TRY_ASSIGN(name, Schema<std::string>::read_buffered(c));
    return yaml_schemas::ServiceReference{std::move(name)};
  }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::ServiceReference& v) {
    return s.str(v.name);
  }
};

}  // namespace kvt::records
