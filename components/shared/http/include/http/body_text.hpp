#pragma once
// An answer's body read as text, in the character set its Content-Type names: UTF-8 when it names
// none or one this client does not know; ISO-8859-1 (and US-ASCII, whose stray high bytes read as
// Latin-1), windows-1252 and UTF-16 otherwise. The result is always valid UTF-8: bytes that do not
// decode become U+FFFD, one per maximal invalid subpart (a sequence cut short by a byte that cannot
// continue it is one subpart), so that the text a user sees is the same whatever decodes it.
#include <string>
#include <string_view>

namespace kvt::http {

// Whether a byte-order mark at the start of the body (UTF-8, UTF-16LE or UTF-16BE) chooses the
// character set over the Content-Type, and is dropped; when ignored, it is decoded like any other
// bytes.
enum class ByteOrderMark { decides, ignored };

// The value of the media type's charset parameter, without quotes; empty when there is none.
[[nodiscard]] std::string_view charset_of(std::string_view content_type);

[[nodiscard]] std::string body_text(std::string_view body, std::string_view content_type, ByteOrderMark mark);

}  // namespace kvt::http
