/*
 * Declares the Databricks settings in two stages with a table for each. DatabricksWithoutAuth is
 * the reading side, with aliases, defaults and a guarded token; DatabricksConfigMap inherits those
 * members together with the authentication fields and is the writing side. A setting that should
 * pass from input to output therefore needs a member and an entry in both tables.
 */
#pragma once
// The Databricks configuration: the authentication entries of the context are read apart; the
// rest, with `workspace_url` derived from `login_url` when missing, is read as
// `DatabricksWithoutAuth`; the two join into `DatabricksConfigMap` with the provisioning resolved.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver_config/databricks/auth.hpp"
#include "driver_config/lib/secret.hpp"
#include "driver_config/lib/shapes.hpp"
#include "driver_config/provisioning/provisioning_mode.hpp"

namespace kvt::driver_config {

// The order must match the tokens in the EnumOf table below, which are matched by position:
// DeltaUniform, the second value, is written as delta_uniform.
enum class TableFormat : std::uint8_t { Delta, DeltaUniform, Iceberg };

struct DatabricksTargetTable {
  std::string model;
  std::string table;
};

// No member here may share a name with one of DatabricksAuthFields: DatabricksConfigMap inherits
// from both, and a pointer such as &T::tenant_id in its table would become ambiguous and fail to
// compile.
struct DatabricksWithoutAuth {
  std::optional<std::string> catalog;
  std::optional<std::string> schema;
  std::optional<std::string> sql_warehouse_id;
  TextMap model_tables;
  std::optional<std::vector<DatabricksTargetTable>> target_tables;
  // Not optional and without a default, so the read depends on the address having been given or
  // derived from login_url beforehand.
  std::string workspace_url;
  bool disable_promotion = false;
  bool enable_service_principal_credentials = false;
  // An input only: its effect reaches the result through provisioning.
  bool disable_provisioning = false;
  TextMap external_tables_paths;
  std::optional<std::uint64_t> credential_ttl_secs;
  std::optional<std::string> cluster_id;
  std::optional<std::string> host;
  std::optional<std::string> token;
  // Applies when the context gives no table_format; port_table_formats holds further formats by
  // key.
  TableFormat table_format = TableFormat::Delta;
  std::map<std::string, TableFormat> port_table_formats;
  // Optional because the context may leave it out; it is resolved before the configuration is
  // returned.
  std::optional<ProvisioningMode> provisioning;
  std::optional<std::uint64_t> discovery_cache_ttl_secs;
  std::optional<bool> discovery_preemptive_warm;
  std::optional<std::string> discovery_cluster_spark_version;
  std::optional<std::string> discovery_cluster_node_type_id;
  std::optional<std::uint32_t> discovery_cluster_autotermination_minutes;
};

// The configuration returned; `provisioning` is always set.
struct DatabricksConfigMap : DatabricksAuthFields, DatabricksWithoutAuth {};

// Takes the context's data by value, so the entries can be split and extended without touching the
// caller's copy. A failure comes back in the Result.
json::Result<DatabricksConfigMap> databricks_config(json::Value data);

}  // namespace kvt::driver_config

template <>
struct kvt::records::EnumOf<kvt::driver_config::TableFormat> {
  static constexpr std::string_view name = "TableFormat";
  // One token for each enumerator, in the order of declaration. Adding a format means extending
  // both lists and the array size.
  static constexpr std::array<std::string_view, 3> tokens{"delta", "delta_uniform", "iceberg"};
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::DatabricksTargetTable> {
  using T = kvt::driver_config::DatabricksTargetTable;
  static constexpr std::string_view name = "DatabricksTargetTable";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::model>("model"), field<&T::table>("table")};
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::DatabricksWithoutAuth> {
  using T = kvt::driver_config::DatabricksWithoutAuth;
  static constexpr std::string_view name = "DatabricksWithoutAuth";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The reading table. The target tables are accepted under a hyphenated key as well, and the
  // token goes through secret so that a mistyped one is not quoted in a message. Settings marked
  // defaulted keep the struct's initial value when the key is missing: false for the switches,
  // empty for the maps, Delta for the format.
  static constexpr auto fields = std::tuple{
      field<&T::catalog>("catalog"),
      field<&T::schema>("schema"),
      field<&T::sql_warehouse_id>("sql_warehouse_id"),
      field<&T::model_tables>("model_tables").defaulted(),
      field<&T::target_tables>("target_tables").alias("target-tables"),
      field<&T::workspace_url>("workspace_url"),
      field<&T::disable_promotion>("disable_promotion").defaulted(),
      field<&T::enable_service_principal_credentials>("enable_service_principal_credentials").defaulted(),
      field<&T::disable_provisioning>("disable_provisioning").defaulted(),
      field<&T::external_tables_paths>("external_tables_paths").defaulted(),
      field<&T::credential_ttl_secs>("credential_ttl_secs"),
      field<&T::cluster_id>("cluster_id"),
      field<&T::host>("host"),
      driver_config::secret<&T::token>("token"),
      field<&T::table_format>("table_format").defaulted(),
      field<&T::port_table_formats>("port_table_formats").defaulted(),
      field<&T::provisioning>("provisioning"),
      field<&T::discovery_cache_ttl_secs>("discovery_cache_ttl_secs"),
      field<&T::discovery_preemptive_warm>("discovery_preemptive_warm"),
      field<&T::discovery_cluster_spark_version>("discovery_cluster_spark_version"),
      field<&T::discovery_cluster_node_type_id>("discovery_cluster_node_type_id"),
      field<&T::discovery_cluster_autotermination_minutes>("discovery_cluster_autotermination_minutes"),
  };
};

// Written only: the authentication first, then the settings with `provisioning` moved up beside
// the switches; `disable_provisioning` is folded into it and never written. Absent values and
// empty maps are left out.
template <>
struct kvt::records::RecordOf<kvt::driver_config::DatabricksConfigMap> {
  using T = kvt::driver_config::DatabricksConfigMap;
  static constexpr std::string_view name = "DatabricksConfigMap";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The order of this tuple is the order of the written keys, hence the authentication fields come
  // first in the concatenation. Aliases, defaults and the secret codec are absent because they
  // matter only on reading; secret writes a value just as a plain field does. The token is thus
  // written in full, as are the authentication secrets.
  static constexpr auto fields = std::tuple_cat(kvt::driver_config::databricks_auth_fields<T>(), std::tuple{
      field<&T::catalog>("catalog"),
      field<&T::schema>("schema"),
      field<&T::sql_warehouse_id>("sql_warehouse_id"),
      field<&T::model_tables>("model_tables").skip_if_empty(),
      field<&T::target_tables>("target_tables"),
      field<&T::workspace_url>("workspace_url"),
      field<&T::disable_promotion>("disable_promotion"),
      field<&T::enable_service_principal_credentials>("enable_service_principal_credentials"),
      field<&T::provisioning>("provisioning"),
      field<&T::external_tables_paths>("external_tables_paths").skip_if_empty(),
      field<&T::credential_ttl_secs>("credential_ttl_secs"),
      field<&T::cluster_id>("cluster_id"),
      field<&T::host>("host"),
      field<&T::token>("token"),
      field<&T::table_format>("table_format"),
      field<&T::port_table_formats>("port_table_formats").skip_if_empty(),
      field<&T::discovery_cache_ttl_secs>("discovery_cache_ttl_secs"),
      field<&T::discovery_preemptive_warm>("discovery_preemptive_warm"),
      field<&T::discovery_cluster_spark_version>("discovery_cluster_spark_version"),
      field<&T::discovery_cluster_node_type_id>("discovery_cluster_node_type_id"),
      field<&T::discovery_cluster_autotermination_minutes>("discovery_cluster_autotermination_minutes"),
  });
};
