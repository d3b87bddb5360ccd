#pragma once
// HTTP status codes and their standard reason phrases.
#include <cstdint>
#include <string>
#include <string_view>

namespace kvt::http {

// The standard reason phrase ("Not Found"), or empty for a code without one.
[[nodiscard]] std::string_view canonical_reason(std::uint16_t status);

// "404 Not Found", or "599 <unknown status code>" for a code without a standard phrase.
[[nodiscard]] std::string status_text(std::uint16_t status);

}  // namespace kvt::http
