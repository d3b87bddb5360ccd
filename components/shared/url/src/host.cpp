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
  char* mapped = nullptr;
  const int rc = idn2_to_ascii_8z(text.c_str(), &mapped, IDN2_NONTRANSITIONAL);
  if (rc != IDN2_OK) {
    idn2_free(mapped);
    return std::unexpected(ParseError::idna_error);
  }
  std::string out(mapped);
  idn2_free(mapped);
  return out;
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
