#pragma once
// The process environment as the rest of the system reads it: a variable that is not valid UTF-8
// (name or value) is treated as absent.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kvt::environment {

// The variable's value, or none when it is absent or not valid UTF-8.
[[nodiscard]] std::optional<std::string> var(const char* name);

// Every variable whose name and value are valid UTF-8.
[[nodiscard]] std::map<std::string, std::string, std::less<>> snapshot();

}  // namespace kvt::environment
