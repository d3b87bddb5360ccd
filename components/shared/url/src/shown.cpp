#include "url/url.hpp"

namespace kvt::url {

std::string shown(std::string_view text) {
  std::size_t scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos) return std::string(text);
  std::size_t authority = scheme_end + 3;
  std::size_t authority_end = text.find_first_of("/?#\\", authority);
  if (authority_end == std::string_view::npos) authority_end = text.size();
  // The user information ends at the authority's last "@" (an "@" inside it is part of it), and its
  // password starts after its first ":".
  std::size_t at = text.rfind('@', authority_end);
  if (at == std::string_view::npos || at < authority) return std::string(text);
  std::size_t colon = text.find(':', authority);
  if (colon == std::string_view::npos || colon >= at || colon + 1 == at) return std::string(text);
  std::string out;
  out.reserve(text.size());
  out.append(text.substr(0, colon + 1)).append("***").append(text.substr(at));
  return out;
}

}  // namespace kvt::url
