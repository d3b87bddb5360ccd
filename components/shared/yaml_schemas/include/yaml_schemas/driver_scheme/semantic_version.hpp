#pragma once
// Semantic versions as Semantic Versioning 2.0.0 defines them: MAJOR.MINOR.PATCH, an optional
// pre-release part after "-" and an optional build part after "+".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvt::yaml_schemas::driver_scheme {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // dot-separated identifiers, empty when there is none
  std::string build;        // dot-separated identifiers, empty when there is none

  // The standard form; a text accepted by parse_semantic_version prints back unchanged.
  [[nodiscard]] std::string text() const;
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// The version `text` spells, or nothing. The three numbers have no leading zeros and fit in 64
// bits; pre-release and build identifiers are non-empty runs of ASCII letters, digits and "-", and
// a numeric pre-release identifier has no leading zero. Nothing else is accepted: no "v", no blanks.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace kvt::yaml_schemas::driver_scheme
