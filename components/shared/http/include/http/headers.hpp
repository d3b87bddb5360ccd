#pragma once
// An HTTP header map: names compared without regard to letter case, each name with one or more
// values in insertion order. A value may be marked sensitive: it is never shown, and it is dropped
// when a redirect leads to another origin.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvt::http {

struct Header {
  std::string name;
  std::string value;
  bool sensitive = false;
};

// The header-value rule: every byte a tab or in 0x20..0xFF except 0x7F; empty is valid.
[[nodiscard]] bool valid_header_value(std::string_view value);
// A header name is a non-empty token (RFC 9110).
[[nodiscard]] bool valid_header_name(std::string_view name);
[[nodiscard]] bool same_name(std::string_view a, std::string_view b);

// Bytes of a header value or a status line as a text shows them: visible ASCII and tab as they
// are, a double quote as \" (and a backslash as \\ where `backslash` says so), any other byte as
// \x and its value in lower-case hexadecimal without leading zeros. Appended to `out`.
enum class Backslash : bool { as_is, escaped };
void append_escaped_bytes(std::string& out, std::string_view bytes, Backslash backslash);

class HeaderMap {
 public:
  // Sets `name` to `value`, replacing every value it had.
  void insert(std::string_view name, std::string value, bool sensitive = false);
  // Adds one more value under `name`.
  void append(std::string_view name, std::string value, bool sensitive = false);
  void remove(std::string_view name);
  // The first value under `name`.
  [[nodiscard]] const Header* find(std::string_view name) const;
  [[nodiscard]] std::optional<std::string_view> get(std::string_view name) const;
  [[nodiscard]] bool contains(std::string_view name) const { return find(name) != nullptr; }
  // Every header of `other` replaces this map's values under the same name (`other`'s order).
  void merge_replacing(const HeaderMap& other);

  // The number of values (a name with two values counts twice).
  [[nodiscard]] std::size_t size() const { return entries_.size(); }
  [[nodiscard]] bool empty() const { return entries_.empty(); }
  [[nodiscard]] auto begin() const { return entries_.begin(); }
  [[nodiscard]] auto end() const { return entries_.end(); }

 private:
  std::vector<Header> entries_;
};

}  // namespace kvt::http
