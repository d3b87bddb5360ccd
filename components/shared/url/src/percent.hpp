#pragma once
// The percent-encode sets of the URL rules.
#include <cstdint>
#include <string>
#include <string_view>

namespace kvt::url::detail {

enum class EncodeSet : std::uint8_t { c0, fragment, query, special_query, path, userinfo };

[[nodiscard]] bool in_set(EncodeSet set, unsigned char c);
void append_encoded(std::string& out, std::string_view text, EncodeSet set);
[[nodiscard]] std::string percent_decode(std::string_view text);

}  // namespace kvt::url::detail
