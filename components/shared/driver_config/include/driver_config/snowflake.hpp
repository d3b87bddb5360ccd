/*
 * Turns a Snowflake context into one settled configuration in two stages, each with its own struct
 * and table. The first struct keeps what the context stated, with optionals marking what was not
 * given; the second holds what the rest of the program uses. snowflake_config joins the stages,
 * and the function registered as `snowflake_from_context` writes its result into a Python dict. A
 * setting that must reach that dict therefore needs a member and a table entry in both stages, and
 * the resolution has to carry it over.
 */
#pragma once
// The Snowflake configuration. It is read as `SnowflakeRaw`, which may state the authentication
// as an `auth` block or as one of three flat secret keys of older contexts, and the provisioning as
// a block or as a switch; the resolution folds each into one value of `SnowflakeConfig`.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "driver_config/lib/secret.hpp"
#include "driver_config/lib/shapes.hpp"
#include "driver_config/provisioning/provisioning_mode.hpp"
#include "driver_config/provisioning/snowflake_udfs.hpp"

namespace kvt::driver_config {

struct SnowflakePassword {
  std::string password;
};
struct SnowflakeKeyPair {
  std::string private_key_pem;
};
struct SnowflakePat {
  std::string pat;
};

// The order of the alternatives is tied to the variant table below by index: 0 is the password, 1
// the key pair, 2 the token under `pat`. Reordering one without the other would give a secret the
// wrong kind.
struct SnowflakeAuth : std::variant<SnowflakePassword, SnowflakeKeyPair, SnowflakePat> {
  using variant::variant;
};

struct SnowflakeRaw {
  std::string url;
  std::string account;
  std::string user;
  // This and the three flat secrets below are all optional, so a context that states none of them,
  // or several, still passes the reading of this record. Choosing among them is left to the
  // resolution.
  std::optional<SnowflakeAuth> auth;
  std::optional<std::string> secret_password;
  std::optional<std::string> private_key_pem;
  std::optional<std::string> pat;
  std::optional<std::string> warehouse;
  std::optional<std::string> database;
  std::string schema;
  std::optional<std::string> role;
  TextMap model_tables;
  // Repeats collapse and the order given is lost: ["b", "a", "b"] is held as ["a", "b"].
  TextSet private_models;
  bool enable_temporal_credentials = false;
  bool disable_provisioning = false;
  // Optional so that "no block given" stays distinct from a block that says Auto; only in the
  // first case does `disable_provisioning` have a say through provisioning_fallback.
  std::optional<ProvisioningMode> provisioning;
  std::vector<SnowflakeUdfSpec> udfs;
  bool disable_promotion = false;
  bool skip_governance_flow = false;
  bool enable_service_principal_credentials = false;
};

// The resolved configuration. The secret is stated twice: inside `auth` and under the flat key of
// its kind (exactly one of the three flat keys is set).
struct SnowflakeConfig {
  std::string url;
  std::string account;
  std::string user;
  // No longer optional: a resolved configuration cannot exist without an authentication.
  SnowflakeAuth auth;
  std::optional<std::string> secret_password;
  std::optional<std::string> private_key_pem;
  std::optional<std::string> pat;
  std::optional<std::string> warehouse;
  std::optional<std::string> database;
  std::string schema;
  std::optional<std::string> role;
  TextMap model_tables;
  TextSet private_models;
  bool enable_temporal_credentials = false;
  // The raw record's switch has no member here, so whether provisioning is off can be told only
  // from this value.
  ProvisioningMode provisioning;
  std::vector<SnowflakeUdfSpec> udfs;
  bool disable_promotion = false;
  bool skip_governance_flow = false;
  bool enable_service_principal_credentials = false;
};

// Takes the context's data and gives the resolved configuration or the error that stopped it. The
// registered Python function raises that error as a BaseException.
json::Result<SnowflakeConfig> snowflake_config(json::Value data);

}  // namespace kvt::driver_config

template <>
struct kvt::records::RecordOf<kvt::driver_config::SnowflakePassword> {
  using T = kvt::driver_config::SnowflakePassword;
  static constexpr std::string_view expecting = "struct variant SnowflakeAuth::Password";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{driver_config::secret<&T::password>("password")};
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::SnowflakeKeyPair> {
  using T = kvt::driver_config::SnowflakeKeyPair;
  static constexpr std::string_view expecting = "struct variant SnowflakeAuth::KeyPair";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{driver_config::secret<&T::private_key_pem>("private_key_pem")};
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::SnowflakePat> {
  using T = kvt::driver_config::SnowflakePat;
  static constexpr std::string_view expecting = "struct variant SnowflakeAuth::Pat";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{driver_config::secret<&T::pat>("pat")};
};

template <>
struct kvt::records::UnionOf<kvt::driver_config::SnowflakeAuth> {
  static constexpr std::string_view name = "SnowflakeAuth";
  static constexpr Tagging tagging = Tagging::internal;
  // The kind stands among the variant's own keys, not around them: an object with `kind` set to
  // "key_pair" and a `private_key_pem` text is read as alternative 1.
  static constexpr std::string_view tag = "kind";
  static constexpr auto variants = std::tuple{
      struct_variant<0>("password"),
      struct_variant<1>("key_pair"),
      struct_variant<2>("pat"),
  };
};

// Every key but the four required ones has a default, also at the end of a positional form.
template <>
struct kvt::records::RecordOf<kvt::driver_config::SnowflakeRaw> {
  using T = kvt::driver_config::SnowflakeRaw;
  // The name used for this record in messages, which differs from the type's name; changing it
  // changes the text callers see.
  static constexpr std::string_view name = "Raw";
  // Unknown keys are passed over in silence, so a misspelt optional key leaves its default in
  // force.
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The order of entries is also the order of the list form. `schema` is required and stands
  // tenth, so a list must hold at least ten entries even though the six before it have defaults.
  // In the object form the flat password may be keyed `secret_password` or `password`.
  static constexpr auto fields = std::tuple{
      field<&T::url>("url"),
      field<&T::account>("account"),
      field<&T::user>("user"),
      driver_config::secret<&T::auth>("auth").defaulted(),
      driver_config::secret<&T::secret_password>("secret_password").alias("password").defaulted(),
      driver_config::secret<&T::private_key_pem>("private_key_pem").defaulted(),
      driver_config::secret<&T::pat>("pat").defaulted(),
      field<&T::warehouse>("warehouse").defaulted(),
      field<&T::database>("database").defaulted(),
      field<&T::schema>("schema"),
      field<&T::role>("role").defaulted(),
      field<&T::model_tables>("model_tables").defaulted(),
      field<&T::private_models>("private_models").defaulted(),
      field<&T::enable_temporal_credentials>("enable_temporal_credentials").defaulted(),
      field<&T::disable_provisioning>("disable_provisioning").defaulted(),
      field<&T::provisioning>("provisioning").defaulted(),
      field<&T::udfs>("udfs").defaulted(),
      field<&T::disable_promotion>("disable_promotion").defaulted(),
      field<&T::skip_governance_flow>("skip_governance_flow").defaulted(),
      field<&T::enable_service_principal_credentials>("enable_service_principal_credentials").defaulted(),
  };
};

// Written only: the flat secret keys other than the one of the authentication's kind are left out.
template <>
struct kvt::records::RecordOf<kvt::driver_config::SnowflakeConfig> {
  using T = kvt::driver_config::SnowflakeConfig;
  static constexpr std::string_view name = "SnowflakeConfig";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The optionals are written in two ways: warehouse, database and role appear as null when
  // absent, while an unset flat secret has no key at all. A reader of the dict can thus index the
  // first three directly but must test for the secrets.
  static constexpr auto fields = std::tuple{
      field<&T::url>("url"),
      field<&T::account>("account"),
      field<&T::user>("user"),
      field<&T::auth>("auth"),
      field<&T::secret_password>("secret_password"),
      field<&T::private_key_pem>("private_key_pem"),
      field<&T::pat>("pat"),
      field<&T::warehouse>("warehouse").always_written(),
      field<&T::database>("database").always_written(),
      field<&T::schema>("schema"),
      field<&T::role>("role").always_written(),
      field<&T::model_tables>("model_tables"),
      field<&T::private_models>("private_models"),
      field<&T::enable_temporal_credentials>("enable_temporal_credentials"),
      field<&T::provisioning>("provisioning"),
      field<&T::udfs>("udfs"),
      field<&T::disable_promotion>("disable_promotion"),
      field<&T::skip_governance_flow>("skip_governance_flow"),
      field<&T::enable_service_principal_credentials>("enable_service_principal_credentials"),
  };
};
