#pragma once
// Bytes that readers meet where a text may stand (Python bytes, buffered byte arrays): whether they
// are UTF-8, and how they read in a message when they are not.
#include <string>
#include <string_view>

namespace kvt::decode {

bool is_utf8(std::string_view bytes);

// The bytes as text, every invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace kvt::decode
