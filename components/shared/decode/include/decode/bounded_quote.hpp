#pragma once
// A text from a server's answer quoted in an error text: at most a fixed number of bytes of it,
// so that an answer of any size gives an error text of bounded size. What is left out is counted
// in a note that follows the quoted part directly, as in
// "status code 500: <first 64 KiB>... (49934464 more bytes)".
#include <cstddef>
#include <string>
#include <string_view>

namespace kvt::decode {

// The most bytes of one answer an error text quotes.
inline constexpr std::size_t kQuotedTextLimit = 64 * 1024;

// Appends `text` whole when it is at most `limit` bytes long; otherwise its first `limit` bytes,
// cut back to the start of a UTF-8 character, and the note "... (N more bytes)".
void append_bounded(std::string& out, std::string_view text, std::size_t limit = kQuotedTextLimit);

[[nodiscard]] std::string bounded(std::string_view text, std::size_t limit = kQuotedTextLimit);

}  // namespace kvt::decode
