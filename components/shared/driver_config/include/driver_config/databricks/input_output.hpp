/*
 * Declares the settings for reading from and writing to Databricks, with tables that fix their
 * keys. The input side is one record, DatabricksRead, used for both directions. The output side is
 * split: DatabricksWriteFields describes the settings alone, and DatabricksOutputConfig joins them
 * with the authentication fields, which are written first. The nested http_path has to be lifted
 * before DatabricksRead is read, because its table knows only the top-level key.
 */
#pragma once
// The Databricks input (reading) and output (writing) configurations.
#include <optional>
#include <string>

#include "driver_config/databricks/auth.hpp"
#include "driver_config/lib/secret.hpp"
#include "driver_config/lib/shapes.hpp"

namespace kvt::driver_config {

// Read after `http_path` is lifted out of a nested `connection_properties` object.
struct DatabricksRead {
  std::optional<std::string> catalog;
  std::optional<std::string> schema;
  TextMap model_tables;
  TextMap external_tables_paths;
  // Any written order will do; sorted is as good as any.
  std::optional<TextSet> view_models;
  // The input carries its own host and token and does not derive from DatabricksAuthFields as the
  // output does.
  std::optional<std::string> host;
  std::optional<std::string> token;
  std::optional<std::string> http_path;
  // Optional here, whereas DatabricksWriteFields requires it.
  std::optional<std::string> workspace_url;
  std::optional<std::string> cluster_id;
};

// Kept apart from the authentication so that it can be read by its own table. Its member names
// must stay distinct from those of DatabricksAuthFields, since DatabricksOutputConfig inherits
// both and its table names members through the joined type.
struct DatabricksWriteFields {
  std::optional<std::string> catalog;
  std::optional<std::string> schema;
  TextMap model_tables;
  TextMap external_tables_paths;
  std::string workspace_url;
  std::optional<std::string> host;
  std::optional<std::string> http_path;
  std::optional<std::string> cluster_id;
  std::optional<TextSet> view_models;
};

struct DatabricksOutputConfig : DatabricksAuthFields, DatabricksWriteFields {};

// A top-level `http_path` text wins; otherwise a text under `connection_properties.http_path`
// takes its place. Only for an object; nothing fails here.
void lift_http_path(json::Value& data);

// With {"connection_properties": {"http_path": "/a"}} and no top-level text, the result has
// http_path "/a".
json::Result<DatabricksRead> databricks_input_config(json::Value data);
json::Result<DatabricksOutputConfig> databricks_output_config(json::Value data);

}  // namespace kvt::driver_config

template <>
struct kvt::records::RecordOf<kvt::driver_config::DatabricksRead> {
  using T = kvt::driver_config::DatabricksRead;
  static constexpr std::string_view name = "DatabricksRead";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // A missing map is read as empty and an empty map is left out again, so the two cases are not
  // told apart in the written form. view_models has no skip_if_empty: being optional, it can tell
  // an absent set from an empty one.
  static constexpr auto fields = std::tuple{
      field<&T::catalog>("catalog"),
      field<&T::schema>("schema"),
      field<&T::model_tables>("model_tables").defaulted().skip_if_empty(),
      field<&T::external_tables_paths>("external_tables_paths").defaulted().skip_if_empty(),
      field<&T::view_models>("view_models").defaulted(),
      field<&T::host>("host"),
      driver_config::secret<&T::token>("token"),
      field<&T::http_path>("http_path"),
      field<&T::workspace_url>("workspace_url"),
      field<&T::cluster_id>("cluster_id"),
  };
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::DatabricksWriteFields> {
  using T = kvt::driver_config::DatabricksWriteFields;
  static constexpr std::string_view name = "DatabricksWriteFields";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // workspace_url has neither an optional type nor a default, so an output context without it
  // fails to read.
  static constexpr auto fields = std::tuple{
      field<&T::catalog>("catalog"),
      field<&T::schema>("schema"),
      field<&T::model_tables>("model_tables").defaulted().skip_if_empty(),
      field<&T::external_tables_paths>("external_tables_paths").defaulted().skip_if_empty(),
      field<&T::workspace_url>("workspace_url"),
      field<&T::host>("host"),
      field<&T::http_path>("http_path"),
      field<&T::cluster_id>("cluster_id"),
      field<&T::view_models>("view_models").defaulted(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::DatabricksOutputConfig> {
  using T = kvt::driver_config::DatabricksOutputConfig;
  static constexpr std::string_view name = "DatabricksOutputConfig";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // Repeats the keys of DatabricksWriteFields after the authentication, without the defaults that
  // only reading needs. A field added to that struct must be listed here too, or it is read and
  // then missing from the written configuration.
  static constexpr auto fields = std::tuple_cat(kvt::driver_config::databricks_auth_fields<T>(), std::tuple{
      field<&T::catalog>("catalog"),
      field<&T::schema>("schema"),
      field<&T::model_tables>("model_tables").skip_if_empty(),
      field<&T::external_tables_paths>("external_tables_paths").skip_if_empty(),
      field<&T::workspace_url>("workspace_url"),
      field<&T::host>("host"),
      field<&T::http_path>("http_path"),
      field<&T::cluster_id>("cluster_id"),
      field<&T::view_models>("view_models"),
  });
};
