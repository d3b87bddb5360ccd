// config.yaml: its reader and the checks of a loaded configuration.
#include "kvt_client_auth/config/config.hpp"

#include "decode/messages.hpp"
#include "kvt_client_auth/config/files.hpp"
#include "records/io.hpp"
#include "records/record.hpp"
#include "records/ordered_map.hpp"
#include "result/try.hpp"
#include "tracing/tracing.hpp"
#include "url/url.hpp"

namespace kvt::kvt_client_auth {

namespace {

// The file's form: the directory, the file and the mesh names are never read from it.
struct ConfigFile {
  std::string url;
  std::optional<std::string> personal_access_token;
  std::optional<bool> skip_version_check;
  std::optional<std::string> default_mesh;
  // config_from_text moves these into the std::map of Config, which orders them by name.
  std::optional<records::OrderedMap<Mesh>> meshes;
};

}  // namespace
}  // namespace kvt::kvt_client_auth

// Only url is read, and it is required. A `name` key written inside a mesh is skipped like any
// unknown key; config_from_text sets the name from the mesh's key in the map.
template <>
struct kvt::records::RecordOf<kvt::kvt_client_auth::Mesh> {
  using T = kvt::kvt_client_auth::Mesh;
  static constexpr std::string_view name = "Mesh";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::url>("url").required()};
};

template <>
struct kvt::records::RecordOf<kvt::kvt_client_auth::ConfigFile> {
  using T = kvt::kvt_client_auth::ConfigFile;
  static constexpr std::string_view name = "Config";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // Only url is required. An alias is a second accepted spelling, so personalAccessToken fills the
  // same field as personal_access_token. A config_dir key in the file is skipped as unknown.
  static constexpr auto fields = std::tuple{
      field<&T::url>("url").required(),
      field<&T::personal_access_token>("personal_access_token").alias("personalAccessToken"),
      field<&T::skip_version_check>("skip_version_check").alias("skipversioncheck"),
      field<&T::default_mesh>("default_mesh"),
      field<&T::meshes>("meshes"),
  };
};

namespace kvt::kvt_client_auth {

namespace {

// Gives the meshes in name order, separated by ", ", and "{}" for none. It serves both
// Config::debug and the error for an unknown mesh, so its text reaches users.
std::string meshes_debug(const std::map<std::string, Mesh>& meshes) {
  std::string out = "{";
  bool first = true;
  for (const auto& [name, mesh] : meshes) {
    if (!first) out.append(", ");
    first = false;
    out.append(decode::debug_quoted(name)).append(": ").append(debug_form(mesh));
  }
  out.push_back('}');
  return out;
}

// The whole file as UTF-8 text, or the operating system's error.
ConfigResult<std::string> read_text(const std::string& path) {
  // A missing file, a failed read and content that is not UTF-8 all end up as one ConfigError
  // text.
  auto out = read_utf8_file(path);
  if (!out) return std::unexpected(ConfigError{files::failure_text(out.error())});
  return std::move(*out);
}

}  // namespace

// The URL passes through url::shown, as in Config::debug, instead of being printed as stored.
std::string debug_form(const Mesh& mesh) {
  return "Mesh { url: " + decode::debug_quoted(kvt::url::shown(mesh.url)) + ", name: " + decode::debug_quoted(mesh.name) + " }";
}

std::string Config::debug() const {
  auto opt = [](const std::optional<std::string>& v) {
    return v ? "Some(" + decode::debug_quoted(*v) + ")" : std::string("None");
  };
  std::string out = "Config { url: " + decode::debug_quoted(kvt::url::shown(url));
  // Only the presence of the token is shown. config_from_text sends this form to the trace log, so
  // a new secret field needs the same treatment.
  out.append(", personal_access_token: ").append(personal_access_token ? "Some(<redacted>)" : "None");
  out.append(", skip_version_check: ")
      .append(skip_version_check ? (*skip_version_check ? "Some(true)" : "Some(false)") : "None");
  out.append(", config_dir: ").append(decode::debug_quoted(config_dir));
  out.append(", config_file: ").append(opt(config_file));
  out.append(", default_mesh: ").append(opt(default_mesh));
  out.append(", meshes: ").append(meshes ? "Some(" + meshes_debug(*meshes) + ")" : "None");
  out.append(" }");
  return out;
}

// Parses first, then fills in what the file can't say (directory, file, mesh names), and checks
// the default mesh last, once both its name and the meshes are settled.
ConfigResult<Config> config_from_text(std::string_view text, const std::string& path,
                                      const std::optional<std::string>& mesh) {
  auto file = records::read_yaml<ConfigFile>(text, yaml::ReadOptions{.track_path = false, .no_document_is_eof = true});
  if (!file) return std::unexpected(ConfigError{file.error().text()});
  Config config;
  config.url = std::move(file->url);
  config.personal_access_token = std::move(file->personal_access_token);
  config.skip_version_check = file->skip_version_check;
  config.config_dir = parent_dir(path);
  config.config_file = path;
  // The caller's mesh wins over the file's and goes through the same checks below. It only needs
  // to be present: even an empty string replaces the file's choice.
  config.default_mesh = mesh ? mesh : std::move(file->default_mesh);
  if (file->meshes) {
    auto& meshes = config.meshes.emplace();
    for (auto& [name, m] : *file->meshes) {
      // The name must be set before the mesh is moved into the map.
      m.name = name;
      meshes.insert_or_assign(name, std::move(m));
    }
  }
  // After these checks a chosen mesh is sure to exist, which lets effective_url find it. With
  // default_mesh "dev" and only "prod" defined, loading fails and the message lists "prod".
  // Without a default mesh, the meshes may be absent.
  if (config.default_mesh) {
    const std::string& name = *config.default_mesh;
    if (!config.meshes) {
      return std::unexpected(ConfigError{"Mesh '" + name + "' specified but config does not have meshes defined"});
    }
    if (!config.meshes->contains(name)) {
      return std::unexpected(
          ConfigError{"Mesh '" + name + "' not found in config meshes. Found: " + meshes_debug(*config.meshes)});
    }
  }
  // The form is built only when tracing is on. It is a named local because the event takes a view
  // of it, which must stay valid during the call.
  if (tracing::enabled()) {
    std::string form = config.debug();
    tracing::event(tracing::Level::trace, kConfigTarget, "", {{"config", std::string_view(form)}});
  }
  return config;
}

// An unknown home directory is not an error here: the reader tries ./config.yaml instead, and a
// failure then names the problem with reading that file. An explicit path is used as given, with
// no fallback.
ConfigResult<Config> load_config(const std::optional<std::string>& path, const std::optional<std::string>& mesh) {
  std::string file;
  if (path) {
    file = *path;
  } else if (auto p = default_config_path()) {
    file = std::move(*p);
  } else {
    file = "./config.yaml";
  }
  // The text is never logged: it can hold a personal access token.
  KVT_TRY_ASSIGN(text, read_text(file));
  return config_from_text(text, file, mesh);
}

}  // namespace kvt::kvt_client_auth
