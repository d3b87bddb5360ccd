#pragma once
// The dbt bootstrap configuration: seventeen settings, each optional in the file with a built-in
// default. Values are kept exactly as read; what they mean is the Python tooling's business.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "contracts/dbt_error.hpp"
#include "python_binding/class.hpp"
#include "records/record.hpp"

namespace kvt::kvt_py::contracts {

struct DbtConfig {
  std::string dbt_model_base_dir = "models/base/business_vault";
  std::optional<std::vector<std::string>> dbt_model_dir_prefixes;
  std::string kvt_domain_prefix;
  std::optional<std::string> kvt_domain;
  std::string infra_profile_name = "mirb-demo-infra-profile";
  std::string kvt_service_name = "kvt-snowflake";
  std::optional<std::string> kvt_service_alias;
  std::string repo_prefix;
  std::optional<std::string> target_schema;
  std::optional<std::string> compute_provider;
  std::optional<std::vector<std::string>> users_policy;
  std::optional<std::string> dp_dbt_mapping_strategy;
  std::optional<std::string> environment;
  std::optional<std::vector<std::string>> select_models;
  std::optional<bool> write_result_metadata = false;
  std::optional<bool> spot_instance_affinity = false;
  std::optional<std::string> dp_dbt_mapping_path;
};

// Reads the configuration file at `path` (used as given, also in messages).
std::expected<DbtConfig, DbtFileError> load_dbt_config(const std::string& path);

}  // namespace kvt::kvt_py::contracts

// The file form. Every key is optional: an absent key takes the member's built-in default, while
// an explicit null empties an optional member (even a flag whose default is false).
template <>
struct kvt::records::RecordOf<kvt::kvt_py::contracts::DbtConfig> {
  using C = kvt::kvt_py::contracts::DbtConfig;
  static constexpr std::string_view name = "DbtConfig";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&C::dbt_model_base_dir>("dbt_model_base_dir").defaulted(),
      field<&C::dbt_model_dir_prefixes>("dbt_model_dir_prefixes").defaulted(),
      field<&C::kvt_domain_prefix>("kvt_domain_prefix").defaulted(),
      field<&C::kvt_domain>("kvt_domain").defaulted(),
      field<&C::infra_profile_name>("infra_profile_name").defaulted(),
      field<&C::kvt_service_name>("kvt_service_name").defaulted(),
      field<&C::kvt_service_alias>("kvt_service_alias").defaulted(),
      field<&C::repo_prefix>("repo_prefix").defaulted(),
      field<&C::target_schema>("target_schema").defaulted(),
      field<&C::compute_provider>("compute_provider").defaulted(),
      field<&C::users_policy>("users_policy").defaulted(),
      field<&C::dp_dbt_mapping_strategy>("dp_dbt_mapping_strategy").defaulted(),
      field<&C::environment>("environment").defaulted(),
      field<&C::select_models>("select_models").defaulted(),
      field<&C::write_result_metadata>("write_result_metadata").defaulted(),
      field<&C::spot_instance_affinity>("spot_instance_affinity").defaulted(),
      field<&C::dp_dbt_mapping_path>("dp_dbt_mapping_path").defaulted(),
  };
};

template <>
struct kvt::py::Binding<kvt::kvt_py::contracts::DbtConfig> : kvt::py::Declared<kvt::kvt_py::contracts::DbtConfig> {};
extern template struct kvt::py::Declared<kvt::kvt_py::contracts::DbtConfig>;
