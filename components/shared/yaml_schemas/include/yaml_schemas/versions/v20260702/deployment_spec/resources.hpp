#pragma once
// The `resources` section of a deployment spec: CPU and memory for the data product as a
// whole (checked quantity texts) and requests and limits for its kernel's main and init containers
// (texts kept as written). Nothing is converted to a number or compared.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "records/record.hpp"
#include "yaml_schemas/common/constraint_error.hpp"

namespace kvt::yaml_schemas::versions::v20260702::deployment_spec {

// A quantity exists only with a text that matched its type's pattern when it was made.
struct DeploymentSpecResourcesCpu {
  std::string value;
};
struct DeploymentSpecResourcesMemory {
  std::string value;
};

inline constexpr std::string_view kCpuPattern = "^[-+]?[0-9]+([mkMGTPE])?$";
inline constexpr std::string_view kMemoryPattern = "^[-+]?[0-9]+([KMGTPE]i)?$";

// The quantity check: the text unchanged, or refused as not matching the pattern.
std::expected<DeploymentSpecResourcesCpu, ConstraintError> parse_resources_cpu(std::string_view text);
std::expected<DeploymentSpecResourcesMemory, ConstraintError> parse_resources_memory(std::string_view text);

struct DeploymentSpecContainerResourceSpec {
  std::optional<std::string> cpu;
  std::optional<std::string> memory;
};

// Used for both the kernel's main container and its init container.
struct DeploymentSpecContainerResources {
  std::optional<DeploymentSpecContainerResourceSpec> requests;
  std::optional<DeploymentSpecContainerResourceSpec> limits;
};

struct DeploymentSpecResources {
  std::optional<DeploymentSpecResourcesCpu> cpu;
  std::optional<DeploymentSpecResourcesMemory> memory;
  std::optional<DeploymentSpecContainerResources> kernel;
  std::optional<DeploymentSpecContainerResources> init_container;
};

}  // namespace kvt::yaml_schemas::versions::v20260702::deployment_spec

namespace kvt::records {

// A checked quantity: any scalar's text, refused at its own node when it misses the pattern;
// written as its text.
template <class Q, std::expected<Q, yaml_schemas::ConstraintError> (*Parse)(std::string_view)>
struct QuantitySchema {
  static yaml::Result<Q> read(yaml::Cursor& c) {
    return c.node([](const yaml::Event& e, yaml::Cursor& nc) -> yaml::Result<Q> {
      if (e.kind != yaml::EventKind::Scalar) return yaml::fail(yaml::invalid_type_of(nc.document(), e, "a string", nc.tagged_already()));
      auto q = Parse(nc.text(e));
      if (!q) return yaml::fail_message(q.error().text());
      return std::move(*q);
    });
  }
  template <class Sink>
  static bool write(Sink& s, const Q& v) {
    return s.str(v.value);
  }
};

template <>
struct Schema<yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecResourcesCpu>
    : QuantitySchema<yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecResourcesCpu,
                     &yaml_schemas::versions::v20260702::deployment_spec::parse_resources_cpu> {};

template <>
struct Schema<yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecResourcesMemory>
    : QuantitySchema<yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecResourcesMemory,
                     &yaml_schemas::versions::v20260702::deployment_spec::parse_resources_memory> {};

template <>
struct RecordOf<yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecContainerResourceSpec> {
  using T = yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecContainerResourceSpec;
  static constexpr std::string_view name = "DeploymentSpecContainerResourceSpec";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::cpu>("cpu"),        // optional
      field<&T::memory>("memory"),  // optional
  };
};

template <>
struct RecordOf<yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecContainerResources> {
  using T = yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecContainerResources;
  static constexpr std::string_view name = "DeploymentSpecContainerResources";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::requests>("requests"),  // optional
      field<&T::limits>("limits"),      // optional
  };
};

template <>
struct RecordOf<yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecResources> {
  using T = yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpecResources;
  static constexpr std::string_view name = "DeploymentSpecResources";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::cpu>("cpu"),                       // optional
      field<&T::memory>("memory"),                 // optional
      field<&T::kernel>("kernel"),                 // optional
      field<&T::init_container>("initContainer"),  // optional
  };
};

}  // namespace kvt::records
