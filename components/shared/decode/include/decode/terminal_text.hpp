#pragma once
// Text that came from elsewhere (a server's answer, a name it chose) as the system writes it into
// a line for the terminal: control characters are shown as "\x" and two lower-case hex digits, so
// that such text cannot move the cursor, clear the screen, retitle the window or hide what was
// printed before it.
//
// Shown escaped: C0 controls other than tab (U+0000..U+001F), DEL (U+007F) and the C1 controls
// (U+0080..U+009F, written as their code point: "\x9b" for U+009B), which terminals act on too;
// and every byte that is not part of valid UTF-8 ("\xff"). Everything else, backslashes included,
// is kept as it is.
#include <string>
#include <string_view>

namespace kvt::decode {

void append_terminal_safe(std::string& out, std::string_view text);

[[nodiscard]] std::string terminal_safe(std::string_view text);

}  // namespace kvt::decode
