#include "yaml_schemas/driver_scheme/driver_scheme.hpp"

#include <array>

#include "regex/pattern.hpp"

namespace kvt::yaml_schemas::driver_scheme {

namespace {

// driver_name_regex with possessive repeats. It accepts the same texts (no class holds "/", so a
// run never gives back characters a later "/" could use), but leaves the engine nothing to
// backtrack into, so a name of any length is decided with constant memory.
constexpr std::string_view kDriverNameEngineForm = "^[a-zA-Z](?>[a-zA-Z0-9_.-]*+(?>/[a-zA-Z0-9_.-]++)*+)?$";

const regex::Pattern& driver_name_pattern() {
  static const regex::Pattern pattern(kDriverNameEngineForm);
  return pattern;
}

}  // namespace

std::string_view driver_scheme_error_text(DriverSchemeError error) {
  switch (error) {
    case DriverSchemeError::Format: return "Driver scheme must be in the format `namespace:name:version`";
    case DriverSchemeError::Name:
      return "Invalid driver name format. Name must be alphanumeric and start with a letter, and can contain '_', "
             "'.', '-' or '/' (forward slashes cannot be consecutive or at the end)";
    case DriverSchemeError::Namespace:
      return "Invalid driver namespace format. Namespace must be alphanumeric and start with a letter, and can "
             "contain '_', '.' or '-'";
    case DriverSchemeError::Version: return "Invalid driver version format. Version must follow the semver format";
  }
  return {};
}

bool is_driver_name(std::string_view text) { return driver_name_pattern().search(text); }

std::expected<DriverScheme, DriverSchemeError> parse_driver_scheme(std::string_view text) {
  // Up to three parts; a fourth is refused before anything else is looked at.
  std::array<std::string_view, 3> parts;
  std::size_t count = 0;
  std::string_view rest = text;
  while (true) {
    if (count == parts.size()) return std::unexpected(DriverSchemeError::Format);
    std::size_t colon = rest.find(':');
    parts[count++] = rest.substr(0, colon);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }

  constexpr std::string_view kLatest = "latest";
  std::string_view ns = "kvt";
  std::string_view name;
  std::string_view version = kLatest;
  std::optional<SemanticVersion> parsed;
  switch (count) {
    case 1: name = parts[0]; break;
    case 2:
      // A second part that is a version makes the first one the name.
      if (parts[1] == kLatest || (parsed = parse_semantic_version(parts[1]))) {
        name = parts[0];
        version = parts[1];
      } else {
        ns = parts[0];
        name = parts[1];
      }
      break;
    default:
      ns = parts[0];
      name = parts[1];
      version = parts[2];
      break;
  }

  if (!is_driver_name(name)) return std::unexpected(DriverSchemeError::Name);
  if (!is_driver_name(ns)) return std::unexpected(DriverSchemeError::Namespace);
  if (version != kLatest && !parsed) {
    parsed = parse_semantic_version(version);
    if (!parsed) return std::unexpected(DriverSchemeError::Version);
  }
  return DriverScheme{std::string(ns), std::string(name), version == kLatest ? std::nullopt : std::move(parsed)};
}

}  // namespace kvt::yaml_schemas::driver_scheme
