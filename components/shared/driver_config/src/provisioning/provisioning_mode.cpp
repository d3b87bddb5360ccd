#include "driver_config/provisioning/provisioning_mode.hpp"

namespace kvt::driver_config {

ProvisioningMode provisioning_fallback(bool disable_provisioning) {
  if (disable_provisioning) return DisabledProvisioning{};
  return AutoProvisioning{};
}

}  // namespace kvt::driver_config

namespace kvt::json {

Result<driver_config::ProvisioningScript> Codec<driver_config::ProvisioningScript>::read(const Value& v, Tree mode) {
  using Locations = records::UnionTable<driver_config::ScriptLocation>;
  const Object* object = v.as_object();
  if (object == nullptr) return fail(invalid_type_error(found(v, mode), "struct ProvisioningScript"));
  for (const Member& m : *object) {
    const int kind = Locations::find(m.key);
    if (kind < 0) continue;
    KVT_TRY_ASSIGN(text, Codec<std::string>::read(m.value, mode));
    if (kind == 0) return driver_config::ProvisioningScript{driver_config::ScriptLocation(std::in_place_index<0>, std::move(text))};
    return driver_config::ProvisioningScript{driver_config::ScriptLocation(std::in_place_index<1>, std::move(text))};
  }
  return fail(Error::data("no variant of enum ScriptLocation found in flattened data"));
}

}  // namespace kvt::json
