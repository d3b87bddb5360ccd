#include "yaml_schemas/manifest_version.hpp"

namespace kvt::yaml_schemas {

namespace {

// One or more ASCII digits at `pos`; advances past them.
bool digits(std::string_view text, size_t& pos) {
  size_t start = pos;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  return pos > start;
}

// The whole text matches ^\d+\.\d+\.\d+(?:-dev)?$ (no multi-line mode: `$` is the very end).
bool matches_version_pattern(std::string_view text) {
  size_t pos = 0;
  for (int part = 0; part < 3; ++part) {
    if (part > 0) {
      if (pos >= text.size() || text[pos] != '.') return false;
      ++pos;
    }
    if (!digits(text, pos)) return false;
  }
  std::string_view rest = text.substr(pos);
  return rest.empty() || rest == "-dev";
}

}  // namespace

std::expected<ManifestVersion, ConstraintError> check_manifest_version(std::string_view text) {
  if (text.empty()) return std::unexpected(ConstraintError::empty());
  if (!matches_version_pattern(text)) return std::unexpected(ConstraintError::mismatch(kManifestVersionPattern));
  return ManifestVersion(std::string(text));
}

}  // namespace kvt::yaml_schemas
