// Hosts: IPv6 in brackets, IPv4 in the four forms the URL rules accept (decimal, octal, hex, fewer
// parts), domains mapped to ASCII by UTS #46 (non-ASCII labels as Punycode) and checked.
#include "url/url.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <idn2.h>

#include "percent.hpp"
#include "result/try.hpp"

namespace kvt::url {

namespace {

using Ipv6 = std::array<std::uint16_t, 8>;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Ipv6> parse_ipv6(std::string_view in) {
  Ipv6 a{};
  std::size_t piece = 0, p = 0;
  std::optional<std::size_t> compress;
  if (p < in.size() && in[p] == ':') {
    if (in.size() < 2 || in[1] != ':') return std::nullopt;
    p += 2;
    compress = ++piece;
  }
  while (p < in.size()) {
    if (piece == 8) return std::nullopt;
    if (in[p] == ':') {
      if (compress) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0, length = 0;
    while (length < 4 && p < in.size() && hex_digit(in[p]) >= 0) {
      value = value * 16 + static_cast<unsigned>(hex_digit(in[p]));
      ++p;
      ++length;
    }
    if (p < in.size() && in[p] == '.') {
      if (length == 0) return std::nullopt;
      p -= length;
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (p < in.size()) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (in[p] == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (p >= in.size() || in[p] < '0' || in[p] > '9') return std::nullopt;
        while (p < in.size() && in[p] >= '0' && in[p] <= '9') {
          int n = in[p] - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = n;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + n;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        a[piece] = static_cast<std::uint16_t>(a[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (p < in.size() && in[p] == ':') {
      ++p;
      if (p >= in.size()) return std::nullopt;
    } else if (p < in.size()) {
      return std::nullopt;
    }
    a[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(a[piece], a[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return a;
}

void serialize_ipv6(const Ipv6& a, std::string& out) {
  // The longest run of two or more zero pieces is compressed to "::".
  std::size_t best = 8, best_len = 1;
  for (std::size_t i = 0; i < 8;) {
    if (a[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < 8 && a[j] == 0) ++j;
    if (j - i > best_len) {
      best = i;
      best_len = j - i;
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('[');
  bool ignore0 = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore0 && a[i] == 0) continue;
    ignore0 = false;
    if (i == best) {
      out.append(i == 0 ? "::" : ":");
      ignore0 = true;
      continue;
    }
    char buf[4];
    int n = 0;
    unsigned v = a[i];
    do {
      buf[n++] = kHex[v & 15];
      v >>= 4;
    } while (v != 0);
    while (n > 0) out.push_back(buf[--n]);
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
}

// One part of an IPv4 address: decimal, octal with a leading 0, hexadecimal after "0x".
std::optional<std::uint64_t> ipv4_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  unsigned radix = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    radix = 16;
  } else if (s.size() >= 2 && s[0] == '0') {
    s.remove_prefix(1);
    radix = 8;
  }
  if (s.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : s) {
    int d = hex_digit(c);
    if (d < 0 || static_cast<unsigned>(d) >= radix) return std::nullopt;
    value = value * radix + static_cast<unsigned>(d);
    if (value > 0xFFFFFFFFull) value = 0x100000000ull;  // saturate: anything above is refused
  }
  return value;
}

std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '.') {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool ends_in_number(std::string_view s) {
  auto parts = split_dots(s);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  if (last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X')) {
    for (char c : last.substr(2)) {
      if (hex_digit(c) < 0) return false;
    }
    return true;
  }
  return false;
}

std::optional<std::uint32_t> parse_ipv4(std::string_view s) {
  auto parts = split_dots(s);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t ipv4 = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) ipv4 += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(ipv4);
}

bool forbidden_host(unsigned char c) {
  switch (c) {
    case 0: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':': case '<':
    case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

bool forbidden_domain(unsigned char c) {
  return forbidden_host(c) || c < 0x20 || c == '%' || c == 0x7F;
}

bool starts_with_ace_prefix(std::string_view label) {
  return label.size() >= 4 && (label[0] | 0x20) == 'x' && (label[1] | 0x20) == 'n' && label[2] == '-' &&
         label[3] == '-';
}

// The code points whose mapping differs between the two ways of processing (sharp s, final sigma,
// the zero-width joiners, capital sharp s), or whose labels fall under the right-to-left rules,
// which only the non-transitional processing checks.
bool mapping_or_bidi_sensitive(char32_t cp) {
  return cp == 0xDF || cp == 0x3C2 || cp == 0x200C || cp == 0x200D || cp == 0x1E9E ||
         (cp >= 0x590 && cp < 0x900) || (cp >= 0xFB1D && cp < 0xFE00) || (cp >= 0xFE70 && cp < 0xFF00) ||
         (cp >= 0x10800 && cp < 0x11000) || (cp >= 0x1E800 && cp < 0x1F000);
}

// The code points of valid UTF-8 text; false for anything else.
bool code_points(std::string_view text, std::vector<char32_t>& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t cp = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    out.push_back(cp);
    i += length;
  }
  return true;
}

// One mapping by libidn2; empty when it refuses. `text` is NUL-free.
std::optional<std::string> idn2_ascii(const std::string& text, int flags, int& rc) {
  char* mapped = nullptr;
  rc = idn2_to_ascii_8z(text.c_str(), &mapped, flags);
  if (rc != IDN2_OK) {
    idn2_free(mapped);
    return std::nullopt;
  }
  std::string out(mapped);
  idn2_free(mapped);
  return out;
}

// libidn2's non-transitional processing also refuses the code points that UTS #46 keeps valid but
// IDNA2008 does not (symbols such as U+2603, which hosts like "xn--n3h" carry). Such a domain is
// accepted when each label is refused for that reason alone: the label holds none of the code
// points above, so the transitional mapping, which keeps them, gives the same text, and every
// other check of the non-transitional processing passed before the refusal.
bool refused_only_for_symbols(std::string_view domain) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= domain.size();) {
    // Labels end at "." and at the ideographic, full-width and half-width full stops.
    std::size_t dot = 0;
    if (i == domain.size() || domain[i] == '.') {
      dot = 1;
    } else if (domain.substr(i, 3) == "\xE3\x80\x82" || domain.substr(i, 3) == "\xEF\xBC\x8E" ||
               domain.substr(i, 3) == "\xEF\xBD\xA1") {
      dot = 3;
    }
    if (dot == 0) {
      ++i;
      continue;
    }
    const std::string label(domain.substr(start, i - start));
    if (!label.empty()) {
      int rc = 0;
      if (!idn2_ascii(label, IDN2_NONTRANSITIONAL, rc)) {
        std::vector<char32_t> cps;
        if (rc != IDN2_DISALLOWED || !code_points(label, cps)) return false;
        for (char32_t cp : cps) {
          if (mapping_or_bidi_sensitive(cp)) return false;
        }
        if (!idn2_ascii(label, IDN2_TRANSITIONAL, rc)) return false;
      }
    }
    i += dot;
    start = i;
  }
  return true;
}

// Domain to ASCII. A domain of ASCII alone whose labels are no Punycode is only lower-cased; any
// other goes through UTS #46 (non-transitional: case folding, normalisation, mapping of full-width
// dots) and Punycode, by libidn2. An ASCII code point the host may not hold is reported as such
// before the mapping, which would only call it an international-name error.
std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain) {
  bool ascii = true;
  for (char c : domain) {
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  }
  bool ace = false;
  for (auto label : split_dots(domain)) ace = ace || starts_with_ace_prefix(label);
  if (ascii && !ace) {
    std::string out;
    out.reserve(domain.size());
    for (char c : domain) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    return out;
  }
  for (char c : domain) {
    if (forbidden_domain(static_cast<unsigned char>(c))) return std::unexpected(ParseError::invalid_domain_character);
  }
  // The text is NUL-free (checked above), so its NUL-terminated copy is the whole of it.
  const std::string text(domain);
  int rc = 0;
  if (auto out = idn2_ascii(text, IDN2_NONTRANSITIONAL, rc)) return std::move(*out);
  if (rc == IDN2_DISALLOWED && refused_only_for_symbols(domain)) {
    if (auto out = idn2_ascii(text, IDN2_TRANSITIONAL, rc)) return std::move(*out);
  }
  return std::unexpected(ParseError::idna_error);
}

}  // namespace

std::expected<HostKind, ParseError> parse_host(std::string_view input, bool special,
                                               std::string& out) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']') return std::unexpected(ParseError::invalid_ipv6_address);
    auto a = parse_ipv6(input.substr(1, input.size() - 2));
    if (!a) return std::unexpected(ParseError::invalid_ipv6_address);
    serialize_ipv6(*a, out);
    return HostKind::ipv6;
  }
  if (!special) {
    for (char c : input) {
      if (forbidden_host(static_cast<unsigned char>(c)))
        return std::unexpected(ParseError::invalid_domain_character);
    }
    detail::append_encoded(out, input, detail::EncodeSet::c0);
    return HostKind::opaque;
  }
  std::string decoded = detail::percent_decode(input);
  KVT_TRY_ASSIGN(ascii, domain_to_ascii(decoded));
  if (ascii.empty()) return std::unexpected(ParseError::empty_host);
  for (char c : ascii) {
    if (forbidden_domain(static_cast<unsigned char>(c)))
      return std::unexpected(ParseError::invalid_domain_character);
  }
  if (ends_in_number(ascii)) {
    auto v4 = parse_ipv4(ascii);
    if (!v4) return std::unexpected(ParseError::invalid_ipv4_address);
    for (int shift = 24; shift >= 0; shift -= 8) {
      out.append(std::to_string((*v4 >> shift) & 0xFF));
      if (shift != 0) out.push_back('.');
    }
    return HostKind::ipv4;
  }
  out.append(ascii);
  return HostKind::domain;
}

}  // namespace kvt::url
