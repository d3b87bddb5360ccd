/*
 * Checks and escapes header text and keeps headers as an ordered list in which a name may occur
 * several times. Names are compared through same_name, so lookup and removal ignore ASCII case
 * while the stored spelling stays as given. The map itself does not validate: callers run the
 * valid_ functions before adding.
 */
#include "http/headers.hpp"

#include <algorithm>

namespace kvt::http {

bool valid_header_value(std::string_view value) {
  for (char ch : value) {
    // As unsigned, bytes from 0x80 up are not negative and so pass; CR and LF are refused, which
    // keeps a value on one line.
    auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

void append_escaped_bytes(std::string& out, std::string_view bytes, Backslash backslash) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '"' || (c == '\\' && backslash == Backslash::escaped)) {
      out.push_back('\\');
      out.push_back(ch);
    } else if ((c >= 0x20 && c < 0x7F) || c == '\t') {
      out.push_back(ch);
    } else {
      out.append("\\x");
      // The high digit is left out when it is zero: byte 0x0A becomes \xa, and 0xE9 becomes \xe9.
      if (c >= 16) out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
}

bool valid_header_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Drops every entry of that name first, so exactly one remains, at the end of the list; append()
// keeps the earlier ones.
void HeaderMap::insert(std::string_view name, std::string value, bool sensitive) {
  remove(name);
  entries_.push_back(Header{std::string(name), std::move(value), sensitive});
}

void HeaderMap::append(std::string_view name, std::string value, bool sensitive) {
  entries_.push_back(Header{std::string(name), std::move(value), sensitive});
}

void HeaderMap::remove(std::string_view name) {
  std::erase_if(entries_, [&](const Header& h) { return same_name(h.name, name); });
}

// Returns the first match in insertion order. The pointer leads into entries_, so it must not be
// held across a change to the map.
const Header* HeaderMap::find(std::string_view name) const {
  for (const Header& h : entries_) {
    if (same_name(h.name, name)) return &h;
  }
  return nullptr;
}

std::optional<std::string_view> HeaderMap::get(std::string_view name) const {
  const Header* h = find(name);
  if (h == nullptr) return std::nullopt;
  return std::string_view(h->value);
}

void HeaderMap::merge_replacing(const HeaderMap& other) {
  // Removal finishes before any copying starts. In a single loop, the second of two equal names in
  // other would delete the first one just added.
  for (const Header& h : other.entries_) remove(h.name);
  for (const Header& h : other.entries_) entries_.push_back(h);
}

}  // namespace kvt::http
