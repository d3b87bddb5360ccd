#pragma once
// The dbt mapping file: domain -> subdomain (or none) -> data-product name -> list of model paths.
// A key repeated within one map replaces the earlier entry; there is no merging.
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "contracts/dbt_error.hpp"
#include "records/schema.hpp"

namespace kvt::kvt_py::contracts {

using ModelPaths = std::vector<std::string>;
using DataProductModels = records::OrderedMap<ModelPaths>;

// The subdomains of one domain. A null key (unquoted ~, null, empty, ...) stands for no subdomain;
// every such key of one domain is the same key.
struct Subdomains {
  records::OrderedMap<DataProductModels> named;
  std::optional<DataProductModels> unnamed;
};

using DbtMapping = records::OrderedMap<Subdomains>;

// Reads the mapping file at `path` (used as given, also in messages).
std::expected<DbtMapping, DbtFileError> load_dbt_mapping(const std::string& path);

// load_dbt_mapping_file(path), for the module registration.
PyMethodDef& load_dbt_mapping_file_def();

}  // namespace kvt::kvt_py::contracts

// The subdomain level is the one place where a key's null-ness matters, so it reads by hand.
template <>
struct kvt::records::Schema<kvt::kvt_py::contracts::Subdomains> {
  static yaml::Result<kvt::kvt_py::contracts::Subdomains> read(yaml::Cursor& c);
};
