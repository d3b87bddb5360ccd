#pragma once
// An absolute URL parsed by the WHATWG URL rules, kept as its serialisation plus the places of its
// parts, so that reading a part never copies.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "result/failure.hpp"

namespace kvt::url {

enum class ParseError : std::uint8_t {
  empty_host,
  idna_error,
  invalid_port,
  invalid_ipv4_address,
  invalid_ipv6_address,
  invalid_domain_character,
  relative_url_without_base,
  relative_url_with_cannot_be_a_base_base,
  overflow,
};

// The texts users read, e.g. "relative URL without a base".
[[nodiscard]] std::string_view message(ParseError error);
// Where a caller gives it no meaning of its own: an Exception with that text.
[[nodiscard]] inline result::Failure to_failure(ParseError error) { return result::Failure::exception(std::string(message(error))); }

enum class HostKind : std::uint8_t { none, domain, ipv4, ipv6, opaque };

class Url {
 public:
  // Parses `input` as an absolute URL, or as a reference relative to `base` when one is given.
  [[nodiscard]] static std::expected<Url, ParseError> parse(std::string_view input,
                                                            const Url* base = nullptr);

  // The normalised text: scheme and host lower-cased, default port dropped, "/" for an empty path
  // of a special scheme.
  [[nodiscard]] const std::string& href() const { return text_; }
  [[nodiscard]] std::string_view scheme() const { return part(0, scheme_end_); }
  [[nodiscard]] bool special() const { return special_; }
  [[nodiscard]] std::string_view username() const { return part(user_start_, user_end_); }
  [[nodiscard]] std::string_view password() const { return part(pass_start_, pass_end_); }
  [[nodiscard]] HostKind host_kind() const { return host_kind_; }
  // The host as serialised ("[::1]" for IPv6); empty when there is none.
  [[nodiscard]] std::string_view host() const { return part(host_start_, host_end_); }
  // The host as a connection needs it (IPv6 without brackets).
  [[nodiscard]] std::string_view host_for_connect() const;
  [[nodiscard]] std::optional<std::uint16_t> port() const { return port_; }
  // The explicit port, else the scheme's default (80 http/ws, 443 https/wss, 21 ftp), else none.
  [[nodiscard]] std::optional<std::uint16_t> port_or_known_default() const;
  [[nodiscard]] std::string_view path() const { return part(path_start_, path_end_); }
  [[nodiscard]] std::optional<std::string_view> query() const;
  [[nodiscard]] std::optional<std::string_view> fragment() const;
  [[nodiscard]] bool cannot_be_a_base() const { return opaque_path_; }

  // Same scheme, host and port (the explicit or default one).
  [[nodiscard]] bool same_origin(const Url& other) const;

 private:
  [[nodiscard]] std::string_view part(std::uint32_t a, std::uint32_t b) const {
    return std::string_view(text_).substr(a, b - a);
  }
  friend class Builder;

  std::string text_;
  std::uint32_t scheme_end_ = 0;
  std::uint32_t user_start_ = 0, user_end_ = 0;
  std::uint32_t pass_start_ = 0, pass_end_ = 0;
  std::uint32_t host_start_ = 0, host_end_ = 0;
  std::uint32_t path_start_ = 0, path_end_ = 0;
  std::uint32_t query_start_ = 0, fragment_start_ = 0;  // 0: absent (else index after '?' / '#')
  std::optional<std::uint16_t> port_;
  HostKind host_kind_ = HostKind::none;
  bool special_ = false;
  bool opaque_path_ = false;
};

// The default port of a special scheme (ftp 21, http/ws 80, https/wss 443).
[[nodiscard]] std::optional<std::uint16_t> default_port(std::string_view scheme);

// Host parsing of a special URL's host text (percent-decoded, mapped to ASCII, checked, IPv4
// recognised); appends the serialised host to `out`.
[[nodiscard]] std::expected<HostKind, ParseError> parse_host(std::string_view input, bool special,
                                                            std::string& out);

// A URL as error texts and log events show it: the password of its user information replaced by
// "***" (the user name kept), everything else as given. Takes any text, parsed or not: a URL given
// by a user may be shown before it is known to parse, and text without a password comes back as
// it is.
[[nodiscard]] std::string shown(std::string_view text);

// application/x-www-form-urlencoded serialisation of one name or value.
void append_form_urlencoded(std::string& out, std::string_view text);

}  // namespace kvt::url
