#pragma once
// A driver named by namespace, name and version in one text, "namespace:name:version"; the
// namespace and version may be left out ("kvt" and the latest version).
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "yaml_schemas/driver_scheme/semantic_version.hpp"
#include "result/failure.hpp"

namespace kvt::yaml_schemas::driver_scheme {

// The one pattern for driver names and namespaces, matched against the whole text.
inline constexpr std::string_view driver_name_regex = "^[a-zA-Z]([a-zA-Z0-9_.-]*(/[a-zA-Z0-9_.-]+)*)?$";

struct DriverScheme {
  std::string namespace_;  // "kvt" when the text names none
  std::string name;        // may hold segments separated by "/"
  std::optional<SemanticVersion> version;  // absent: the latest version

  // The version's printed form, or "latest" when it is absent.
  [[nodiscard]] std::string version_text() const { return version ? version->text() : "latest"; }
};

enum class DriverSchemeError { Format, Name, Namespace, Version };

// The message users see for each failure.
std::string_view driver_scheme_error_text(DriverSchemeError error);
// At the Python boundary: the built-in Exception carrying that message.
inline result::Failure to_failure(DriverSchemeError error) {
  return result::Failure::exception(std::string(driver_scheme_error_text(error)));
}

// Splits `text` at every ":" and checks the parts in the order count, name, namespace, version;
// the first failure is returned.
std::expected<DriverScheme, DriverSchemeError> parse_driver_scheme(std::string_view text);

// Whether `text` as a whole matches driver_name_regex.
bool is_driver_name(std::string_view text);

}  // namespace kvt::yaml_schemas::driver_scheme
