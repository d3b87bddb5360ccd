/*
 * Declares the storage configuration as plain structs, each paired with a RecordOf table that ties
 * its members to their JSON keys. AbsConfigBase holds StorageModel values in a map, so reading or
 * writing the outer record goes through both tables. A new member needs an entry in its table as
 * well, or it is neither read nor written.
 */
#pragma once
// The Azure Data Lake Storage configuration: credentials, account and container, and where each
// model's data lies.
#include <map>
#include <optional>
#include <string>

#include "driver_config/lib/secret.hpp"
#include "driver_config/lib/shapes.hpp"

namespace kvt::driver_config {

// Distinct from the wire models, although messages name it "struct Model".
struct StorageModel {
  std::string path;
  bool is_file = false;
  std::string format;
};

struct AbsConfigBase {
  std::string tenant_id;
  std::string client_id;
  std::string client_secret;
  std::string account_name;
  std::string container;
  std::map<std::string, StorageModel> model_paths;
  bool enable_temporal_credentials = false;
  bool skip_governance_flow = false;
  std::optional<std::string> request_on_behalf_of;
};

}  // namespace kvt::driver_config

template <>
struct kvt::records::RecordOf<kvt::driver_config::StorageModel> {
  using T = kvt::driver_config::StorageModel;
  // The name that messages show, which differs from the C++ type's name.
  static constexpr std::string_view name = "Model";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::path>("path"),
      field<&T::is_file>("is_file"),
      field<&T::format>("format"),
  };
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::AbsConfigBase> {
  using T = kvt::driver_config::AbsConfigBase;
  static constexpr std::string_view name = "AbsConfigBase";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The client secret is read under a key with a leading underscore, and through secret, so that a
  // value of the wrong type is named only by its kind. The two switches are false when their keys
  // are missing. An absent request_on_behalf_of is still written, unlike an optional field without
  // always_written.
  static constexpr auto fields = std::tuple{
      field<&T::tenant_id>("tenant_id"),
      field<&T::client_id>("client_id"),
      driver_config::secret<&T::client_secret>("_client_secret"),
      field<&T::account_name>("account_name"),
      field<&T::container>("container"),
      field<&T::model_paths>("model_paths"),
      field<&T::enable_temporal_credentials>("enable_temporal_credentials").defaulted(),
      field<&T::skip_governance_flow>("skip_governance_flow").defaulted(),
      field<&T::request_on_behalf_of>("request_on_behalf_of").defaulted().always_written(),
  };
};
