/*
 * Finds the per-user configuration directory and builds a Config without reading any configuration
 * file. KVT_CLI_HOME comes first, then HOME, then the password database, looked up afresh on each
 * call. Config::make_default falls back to "." when all three fail, and default_for then replaces
 * the directory when a path is given. effective_url chooses between the stored url and the default
 * mesh's URL.
 */
#include "kvt_client_auth/config/config.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "environment/environment.hpp"
#include "kvt_client_auth/config/service_url.hpp"

namespace kvt::kvt_client_auth {

namespace {

std::optional<std::string> home_dir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return std::string(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when the system names no limit; 16384 bytes serve then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives 0 with found left null, so both are tested.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    // pw_dir points into the local buffer, so it is copied before returning.
    return std::string(found->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

ConfigResult<std::string> config_dir() {
  if (auto home = environment::var("KVT_CLI_HOME"); home && !home->empty()) return std::move(*home);
  if (auto home = home_dir()) return join_path(*home, ".kvt");
  return std::unexpected(ConfigError{"Error determining home directory. This can be bypassed by setting KVT_CLI_HOME."});
}

ConfigResult<std::string> default_config_path() {
  auto dir = config_dir();
  if (!dir) return dir;
  return join_path(*dir, "config.yaml");
}

Config Config::make_default() {
  Config c;
  c.url = std::string(kDefaultApiUrl);
  c.config_dir = kvt_client_auth::config_dir().value_or(".");
  return c;
}

Config Config::default_for(const std::optional<std::string>& path) {
  Config c = make_default();
  if (path) {
    c.config_dir = parent_dir(*path);
    c.config_file = *path;
  }
  return c;
}

std::string Config::effective_url() const {
  if (!default_mesh) return url;
  // load_config guarantees the mesh; a hand-made Config without it falls back to `url`.
  if (!meshes) return url;
  auto it = meshes->find(*default_mesh);
  if (it == meshes->end()) return url;
  auto api = to_api_url(it->second.url);
  return api ? std::move(*api) : it->second.url;
}

}  // namespace kvt::kvt_client_auth
