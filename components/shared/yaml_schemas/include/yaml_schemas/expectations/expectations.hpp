#pragma once
// What a data product expects of the data it consumes: which of its models are verified against
// which upstream model or source resource, and which contracts apply. Only carried: beyond the
// model-name rule, nothing here checks the models or resources named.
#include <string>
#include <vector>

#include "yaml_schemas/contracts/custom_contract.hpp"
#include "yaml_schemas/models/model.hpp"

namespace kvt::yaml_schemas {

// A model of this data product verified against a model of an upstream data product.
struct AggregateModelVerification {
  DataModelReference mine;
  DataModelReference upstream;
  friend bool operator==(const AggregateModelVerification&, const AggregateModelVerification&) = default;
};

// A model of this data product verified against a resource of a source service.
struct SourceModelVerification {
  DataModelReference model;
  std::string source;  // a table name, file path, URL or other identifier the service driver understands
  friend bool operator==(const SourceModelVerification&, const SourceModelVerification&) = default;

  // The same model verified against another resource.
  [[nodiscard]] SourceModelVerification clone_with_new_source(std::string new_source) const {
    return SourceModelVerification{model, std::move(new_source)};
  }
};

struct AggregateExpectations {
  std::vector<AggregateModelVerification> model;
  std::vector<CustomContract> validation;
  friend bool operator==(const AggregateExpectations&, const AggregateExpectations&) = default;
};

struct SourceExpectations {
  std::vector<SourceModelVerification> model;
  std::vector<CustomContract> validation;
  friend bool operator==(const SourceExpectations&, const SourceExpectations&) = default;
};

}  // namespace kvt::yaml_schemas
