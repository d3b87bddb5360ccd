#pragma once
// The `output` section of a manifest: what a data product produces (its output models and named
// ports), what it promises, and its approval and access-control settings. The output-level
// settings are the defaults of every port; a port's own settings override them. Both levels are
// kept as written; nothing here merges them.
#include <optional>
#include <string>
#include <vector>

#include "records/ordered_map.hpp"
#include "yaml_schemas/common/opaque_config.hpp"
#include "yaml_schemas/contracts/custom_contract.hpp"
#include "yaml_schemas/models/data_model.hpp"
#include "yaml_schemas/governance/approval.hpp"
#include "yaml_schemas/models/model.hpp"

namespace kvt::yaml_schemas {

// What an output or one port promises: the models covered and the contracts that hold for them.
// Present promises with both lists empty differ from no promises and are kept.
struct Promises {
  std::vector<DataModelReference> model;
  std::vector<CustomContract> validation;
  friend bool operator==(const Promises&, const Promises&) = default;
};

// One port of the output. Its service is plain text, not a service reference.
struct Output {
  OpaqueConfig config;
  std::vector<DataModel> models;
  std::optional<Promises> promises;
  std::string service;
  std::optional<ApprovalConfig> approval;
  std::optional<AccessControlConfig> access_control;
  friend bool operator==(const Output&, const Output&) = default;
};

struct ManifestOutput {
  std::vector<DataModel> models;
  records::OrderedMap<Output> ports;  // in the order the names first occur
  std::optional<Promises> promises;
  std::optional<ApprovalConfig> approval;              // default for all ports
  std::optional<AccessControlConfig> access_control;  // default for all ports
  friend bool operator==(const ManifestOutput&, const ManifestOutput&) = default;
};

}  // namespace kvt::yaml_schemas
