#pragma once
// The per-user configuration: where its directory is, the `config.yaml` reader, and the platform
// API URL a configuration selects (directly, or through a named mesh). Everything here reads the
// environment and the file system afresh on each call and keeps nothing.
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kvt_client_auth/config/files.hpp"
#include "result/failure.hpp"

namespace kvt::kvt_client_auth {

inline constexpr std::string_view kConfigTarget = "kvt_client_auth::config";
inline constexpr std::string_view kDefaultApiUrl = "http://api.localhost";

// A failure of this module; the text is what users read.
struct ConfigError {
  std::string message;
  [[nodiscard]] const std::string& text() const { return message; }
};

// At the Python boundary: the built-in Exception carrying the text.
inline result::Failure to_failure(const ConfigError& error) { return result::Failure::exception(error.message); }

template <class T>
using ConfigResult = std::expected<T, ConfigError>;

// A named platform installation.
struct Mesh {
  std::string url;
  std::string name;  // the mesh's key in `meshes`, set by the reader
};

struct Config {
  std::string url;
  std::optional<std::string> personal_access_token;
  std::optional<bool> skip_version_check;
  std::string config_dir;  // where tokens.json lives
  std::optional<std::string> config_file;
  std::optional<std::string> default_mesh;
  std::optional<std::map<std::string, Mesh>> meshes;

  // url "http://api.localhost", the configuration directory (or "." when unknown), nothing else.
  [[nodiscard]] static Config make_default();
  // The same, placed at `path` when one is given (directory = its parent, "/" when it has none).
  [[nodiscard]] static Config default_for(const std::optional<std::string>& path);

  // The API URL this configuration selects: `url` as stored, or the default mesh's URL as an API
  // URL (as stored when it cannot be turned into one).
  [[nodiscard]] std::string effective_url() const;

  // Diagnostic form, `Config { url: "...", ... }`; the personal access token is never shown.
  [[nodiscard]] std::string debug() const;
};

[[nodiscard]] std::string debug_form(const Mesh& mesh);

// KVT_CLI_HOME when set and not empty, else ".kvt" under the home directory.
[[nodiscard]] ConfigResult<std::string> config_dir();
// config_dir() joined with "config.yaml".
[[nodiscard]] ConfigResult<std::string> default_config_path();

// Reads and checks `config.yaml` (the given file, else the default one). `mesh`, when given,
// replaces the file's `default_mesh`.
[[nodiscard]] ConfigResult<Config> load_config(const std::optional<std::string>& path,
                                               const std::optional<std::string>& mesh = std::nullopt);

// Reads `config.yaml` text as a configuration placed at `path` (the checks of load_config included).
[[nodiscard]] ConfigResult<Config> config_from_text(std::string_view text, const std::string& path,
                                                    const std::optional<std::string>& mesh = std::nullopt);

}  // namespace kvt::kvt_client_auth
