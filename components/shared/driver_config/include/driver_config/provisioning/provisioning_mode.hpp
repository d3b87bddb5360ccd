#pragma once
// The provisioning block of the Snowflake and Databricks configurations: automatic, switched off,
// or a script given inline or by a path. Each mode and location is read under three spellings and
// written under the middle one.
#include <string>
#include <variant>

#include "json/json.hpp"

namespace kvt::driver_config {

struct AutoProvisioning {};
struct DisabledProvisioning {};

// Where the script is. Its kind's key and the text stand directly among the script's own keys.
struct ScriptLocation : std::variant<std::string, std::string> {
  using variant::variant;
};

struct ProvisioningScript {
  ScriptLocation location;
};

struct ProvisioningMode : std::variant<AutoProvisioning, DisabledProvisioning, ProvisioningScript> {
  using variant::variant;
};

// What a holder uses when it was given no block: Disable when its switch is on, else Auto.
ProvisioningMode provisioning_fallback(bool disable_provisioning);

}  // namespace kvt::driver_config

template <>
struct kvt::records::UnionOf<kvt::driver_config::ScriptLocation> {
  static constexpr std::string_view name = "ScriptLocation";
  static constexpr auto variants = std::tuple{
      variant<0>("Inline").alias("INLINE").alias("inline"),
      variant<1>("Path").alias("PATH").alias("path"),
  };
};

template <>
struct kvt::records::UnionOf<kvt::driver_config::ProvisioningMode> {
  static constexpr std::string_view name = "ProvisioningMode";
  static constexpr auto variants = std::tuple{
      variant<0>("Auto").alias("AUTO").alias("auto"),
      variant<1>("Disable").alias("DISABLE").alias("disable"),
      variant<2>("Script").alias("SCRIPT").alias("script"),
  };
};

namespace kvt::json {

// An object whose first entry keyed by a location spelling gives the location; every other entry,
// later location entries included, is ignored. Written as the one location entry.
template <>
struct Codec<driver_config::ProvisioningScript> {
  static Result<driver_config::ProvisioningScript> read(const Value& v, Tree mode);
  template <class Sink>
  static bool write(Sink& s, const driver_config::ProvisioningScript& v) {
    return Codec<driver_config::ScriptLocation>::write(s, v.location);
  }
};

}  // namespace kvt::json
