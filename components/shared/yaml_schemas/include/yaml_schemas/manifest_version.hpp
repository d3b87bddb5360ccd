#pragma once
#include <compare>
#include <expected>
#include <string>
#include <string_view>
#include "yaml_schemas/common/constraint_error.hpp"

namespace kvt::yaml_schemas {

// A data product's own version: "1.2.3", optionally "-dev". Immutable once checked.
class ManifestVersion {
 public:
  // A version that passes the check, for records that are filled in field by field (the manifest's
  // readers and constructor always replace it).
  ManifestVersion() : text_("0.0.0") {}
  [[nodiscard]] const std::string& text() const { return text_; }
  // Plain text order, byte by byte: 1.10.0 < 1.9.0 and 1.0.0 < 1.0.0-dev.
  friend auto operator<=>(const ManifestVersion&, const ManifestVersion&) = default;

 private:
  friend std::expected<ManifestVersion, ConstraintError> check_manifest_version(std::string_view text);
  explicit ManifestVersion(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

inline constexpr std::string_view kManifestVersionPattern = R"(^\d+\.\d+\.\d+(?:-dev)?$)";

// Checks `text` against the version pattern.
std::expected<ManifestVersion, ConstraintError> check_manifest_version(std::string_view text);

}  // namespace kvt::yaml_schemas
