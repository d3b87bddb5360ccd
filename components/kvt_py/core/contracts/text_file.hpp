#pragma once
// Reading a whole file as UTF-8 text, with the failure described as users see it: the system's
// description of the error and " (os error N)", "stream did not contain valid UTF-8", or, for a
// name holding a NUL character, "file name contained an unexpected NUL byte".
#include <expected>
#include <string>
#include <string_view>

namespace kvt::core::contracts {

std::expected<std::string, std::string> read_utf8_file(const std::string& path);

}  // namespace kvt::core::contracts
