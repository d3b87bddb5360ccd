/*
 * Percent-encodes a name into one URL path segment and refuses names that would act as "." or
 * "..". Bytes outside the unreserved set become "%" and two uppercase hex digits, so a slash
 * cannot start a new segment.
 */
#include "dp_api_client/path_segment.hpp"

namespace kvt::dp_api_client {

namespace {

bool is_unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// One "." as written in a segment: the character itself or its escape in either case.
bool eat_dot(std::string_view& s) {
  if (s.starts_with('.')) {
    s.remove_prefix(1);
    return true;
  }
  if (s.size() >= 3 && s[0] == '%' && s[1] == '2' && (s[2] == 'e' || s[2] == 'E')) {
    s.remove_prefix(3);
    return true;
  }
  return false;
}

}  // namespace

// True for one or two dots and nothing more, in any mix of spellings: ".%2E" is one, "..." is not,
// because text remains after the second dot.
bool is_dot_segment(std::string_view segment) {
  if (!eat_dot(segment)) return false;
  if (segment.empty()) return true;
  return eat_dot(segment) && segment.empty();
}

std::optional<std::string> path_segment(std::string_view name) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xf];
    }
  }
  // The check runs on the encoded text: the name "%2e" has become "%252e" by now and passes as an
  // ordinary name.
  if (is_dot_segment(out)) return std::nullopt;
  return out;
}

}  // namespace kvt::dp_api_client
