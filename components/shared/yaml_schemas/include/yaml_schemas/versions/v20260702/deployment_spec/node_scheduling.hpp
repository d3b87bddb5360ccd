#pragma once
// The `nodeScheduling` section of a deployment spec: node-affinity match expressions and
// tolerations in a reduced shape of the Kubernetes scheduling terms, carried without meaning.
#include <optional>
#include <string>
#include <vector>

#include "records/record.hpp"

namespace kvt::yaml_schemas::versions::v20260702::deployment_spec {

struct DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem {
  std::optional<std::string> key;
  std::optional<std::string> operator_;
  std::vector<std::string> values;
};

struct DeploymentSpecNodeSchedulingAffinityNodeAffinity {
  std::vector<DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem> match_expressions;
};

struct DeploymentSpecNodeSchedulingAffinity {
  std::optional<DeploymentSpecNodeSchedulingAffinityNodeAffinity> node_affinity;
};

struct DeploymentSpecNodeSchedulingTolerationsItem {
  std::optional<std::string> exists;
};

struct DeploymentSpecNodeScheduling {
  std::optional<DeploymentSpecNodeSchedulingAffinity> affinity;
  std::vector<DeploymentSpecNodeSchedulingTolerationsItem> tolerations;
};

}  // namespace kvt::yaml_schemas::versions::v20260702::deployment_spec

namespace kvt::records {

// Below the section's own mapping, keys the records do not know (the rest of a Kubernetes term)
// are skipped and lost.
template <>
struct RecordOf<yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem> {
  using T = yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem;
  static constexpr std::string_view name = "DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::key>("key"),            // optional
      field<&T::operator_>("operator"),  // optional
      field<&T::values>("values").defaulted().skip_if_empty(),
  };
};

template <>
struct RecordOf<yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinity> {
  using T = yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinity;
  static constexpr std::string_view name = "DeploymentSpecNodeSchedulingAffinityNodeAffinity";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::match_expressions>("matchExpressions").defaulted().skip_if_empty(),
  };
};

template <>
struct RecordOf<yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecNodeSchedulingAffinity> {
  using T = yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecNodeSchedulingAffinity;
  static constexpr std::string_view name = "DeploymentSpecNodeSchedulingAffinity";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::node_affinity>("nodeAffinity"),  // optional
  };
};

template <>
struct RecordOf<yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecNodeSchedulingTolerationsItem> {
  using T = yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecNodeSchedulingTolerationsItem;
  static constexpr std::string_view name = "DeploymentSpecNodeSchedulingTolerationsItem";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::exists>("exists"),  // optional
  };
};

template <>
struct RecordOf<yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecNodeScheduling> {
  using T = yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecNodeScheduling;
  static constexpr std::string_view name = "DeploymentSpecNodeScheduling";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::affinity>("affinity"),  // optional
      field<&T::tolerations>("tolerations").defaulted().skip_if_empty(),
  };
};

}  // namespace kvt::records
