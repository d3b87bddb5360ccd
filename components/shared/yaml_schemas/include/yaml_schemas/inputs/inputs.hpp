#pragma once
// The `inputs` section of a manifest: what a data product consumes. Each named input is either an
// output of an upstream data product or a source-aligned input read straight from an infra-profile
// service; the section adds expectations on the upstream data products as a whole and schedule
// triggers for all inputs.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "records/ordered_map.hpp"
#include "yaml_schemas/common/opaque_config.hpp"
#include "yaml_schemas/expectations/expectations.hpp"
#include "yaml_schemas/triggers/triggers.hpp"

namespace kvt::yaml_schemas {

struct AggregateInput {
  std::string data_product;
  std::optional<AggregateExpectations> expects;
  std::string output;
  // Pins one deployed version of the upstream data product (its instance `{upstream}-v{version}`);
  // none resolves the currently deployed instance. Not checked here.
  std::optional<std::string> version;
  friend bool operator==(const AggregateInput&, const AggregateInput&) = default;
};

struct SourceAlignedInput {
  OpaqueConfig config;  // entries read by name: "schema", "target-tables", "attributes"
  std::optional<SourceExpectations> expects;
  std::string service;  // plain text, not a service reference
  std::vector<UniqueTrigger> triggers;
  friend bool operator==(const SourceAlignedInput&, const SourceAlignedInput&) = default;
};

// The file never names the kind: an input that fits an upstream output is one, otherwise it must
// fit a source-aligned input. Each refuses the other's keys.
struct Input : std::variant<AggregateInput, SourceAlignedInput> {
  using variant::variant;
};

struct ManifestInputs {
  std::optional<AggregateExpectations> expectations;
  records::OrderedMap<Input> sources;  // by input name, in the order the names first occur
  std::vector<GlobalTrigger> triggers;
  friend bool operator==(const ManifestInputs&, const ManifestInputs&) = default;
};

}  // namespace kvt::yaml_schemas
