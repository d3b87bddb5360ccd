/*
 * Parses and prints semantic versions. The parser works from the end of the text inwards: first
 * the build part, then the pre-release, and last the three core numbers. A bad piece anywhere
 * makes the whole parse yield no value, so a partly filled version never gets out. Printing skips
 * empty parts, and a parsed version prints back as the text it came from.
 */
#include "yaml_schemas/driver_scheme/semantic_version.hpp"

namespace kvt::yaml_schemas::driver_scheme {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// "0", or digits without a leading zero, within 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view digits) {
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (!is_digit(c)) return std::nullopt;
    auto d = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so the value never wraps: after 1844674407370955161 a next digit
    // of 5 still fits, while 6 is refused.
    if (value > (UINT64_MAX - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  return value;
}

// Dot-separated identifiers; with `numeric_without_leading_zero` an all-digit identifier other
// than "0" may not start with 0 (pre-release), while build identifiers may.
bool valid_identifiers(std::string_view part, bool numeric_without_leading_zero) {
  while (true) {
    std::size_t dot = part.find('.');
    std::string_view id = part.substr(0, dot);
    // An empty part, a doubled dot or a dot at either end leaves an empty identifier, so "a..b"
    // and "a." both fail.
    if (id.empty()) return false;
    bool numeric = true;
    for (char c : id) {
      if (!is_identifier_char(c)) return false;
      numeric = numeric && is_digit(c);
    }
    // In a pre-release "rc.01" fails here, while "rc.0" and "rc.0a" pass.
    if (numeric_without_leading_zero && numeric && id.size() > 1 && id.front() == '0') return false;
    if (dot == std::string_view::npos) return true;
    part.remove_prefix(dot + 1);
  }
}

}  // namespace

std::string SemanticVersion::text() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) out += "-" + pre_release;
  if (!build.empty()) out += "+" + build;
  return out;
}

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion v;
  // The build part starts at the first "+"; the pre-release part at the first "-" before it
  // (identifiers may themselves hold "-").
  std::size_t plus = text.find('+');
  std::string_view before_build = text.substr(0, plus);
  if (plus != std::string_view::npos) {
    std::string_view build = text.substr(plus + 1);
    if (!valid_identifiers(build, false)) return std::nullopt;
    v.build = std::string(build);
  }
  // For "1.0.0-a-b+c-d" the build is "c-d", the pre-release "a-b" and the core "1.0.0".
  std::size_t dash = before_build.find('-');
  std::string_view core = before_build.substr(0, dash);
  if (dash != std::string_view::npos) {
    std::string_view pre = before_build.substr(dash + 1);
    if (!valid_identifiers(pre, true)) return std::nullopt;
    v.pre_release = std::string(pre);
  }
  std::uint64_t* numbers[] = {&v.major, &v.minor, &v.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    std::size_t dot = core.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
    auto n = parse_number(core.substr(0, dot));
    if (!n) return std::nullopt;
    *numbers[i] = *n;
    if (dot != std::string_view::npos) core.remove_prefix(dot + 1);
  }
  return v;
}

}  // namespace kvt::yaml_schemas::driver_scheme
