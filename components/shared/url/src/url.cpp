// The URL parser: the WHATWG state machine reduced to what absolute URLs and relative references
// need (no "file" drive-letter quirks), producing the serialisation in one pass.
#include "url/url.hpp"

#include <limits>
#include <vector>

#include "percent.hpp"
#include "result/try.hpp"

namespace kvt::url {

using detail::EncodeSet;

// The views point at string literals, so they stay valid for the life of the program. A value
// outside the listed cases gets the general text after the switch.
std::string_view message(ParseError error) {
  switch (error) {
    case ParseError::empty_host: return "empty host";
    case ParseError::idna_error: return "invalid international domain name";
    case ParseError::invalid_port: return "invalid port number";
    case ParseError::invalid_ipv4_address: return "invalid IPv4 address";
    case ParseError::invalid_ipv6_address: return "invalid IPv6 address";
    case ParseError::invalid_domain_character: return "invalid domain character";
    case ParseError::relative_url_without_base: return "relative URL without a base";
    case ParseError::relative_url_with_cannot_be_a_base_base:
      return "relative URL with a cannot-be-a-base base";
    case ParseError::overflow: return "URLs more than 4 GB are not supported";
  }
  return "invalid URL";
}

// Compares exactly, so the scheme must already be in lower case, as Builder::run writes it. "file"
// is special but has no default port.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

namespace {

bool is_special(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

bool alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Leading and trailing C0 controls and spaces are dropped; tabs and newlines anywhere are removed.
std::string clean(std::string_view input) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  std::string out;
  out.reserve(input.size());
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

bool single_dot(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }
// Paths are not decoded before they are split, so the escaped spellings of a dot must be matched
// here. Only lengths 4 (".%2e", "%2e.") and 6 ("%2e%2e") can match, which spares other segments
// the lowercase copy.
bool double_dot(std::string_view s) {
  if (s == "..") return true;
  if (s.size() == 4 || s.size() == 6) {
    std::string lower;
    for (char c : s) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    return lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
  }
  return false;
}

}  // namespace

// Writes the serialised URL into url_.text_ from left to right and records where each part starts
// and ends as offsets into that text. run picks a route by scheme and base; the routes that
// succeed all finish in query_fragment, which moves url_ out, so one Builder serves one parse.
// Parts must be written in their final order, since an offset is simply the text's size at that
// moment.
class Builder {
 public:
  std::expected<Url, ParseError> run(std::string_view raw, const Url* base) {
    // Offsets are 32 bits wide. This bounds the input only; escaping can triple a byte, so
    // query_fragment checks the finished text again.
    if (raw.size() > std::numeric_limits<std::uint32_t>::max()) {
      return std::unexpected(ParseError::overflow);
    }
    std::string input = clean(raw);
    std::string_view in = input;

    // Scheme.
    std::size_t colon = std::string_view::npos;
    // A scheme starts with a letter and must reach a ":" through allowed characters alone. "1a:b"
    // and "a/b:c" therefore have none and are taken as relative references.
    if (!in.empty() && alpha(in[0])) {
      std::size_t i = 1;
      while (i < in.size() && (alpha(in[i]) || digit(in[i]) || in[i] == '+' || in[i] == '-' || in[i] == '.')) ++i;
      if (i < in.size() && in[i] == ':') colon = i;
    }
    if (colon == std::string_view::npos) {
      if (base == nullptr) return std::unexpected(ParseError::relative_url_without_base);
      return relative(in, *base);
    }
    for (std::size_t i = 0; i < colon; ++i) {
      char c = in[i];
      url_.text_.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    }
    // Copied before the ":" is appended, so that it holds the bare name for the comparisons below.
    std::string scheme = url_.text_;
    url_.scheme_end_ = static_cast<std::uint32_t>(colon);
    url_.text_.push_back(':');
    url_.special_ = is_special(scheme);
    std::string_view rest = in.substr(colon + 1);

    if (url_.special_) {
      if (base != nullptr && base->scheme() == scheme && !starts_with_slash(rest)) {
        // "http:foo" against an http base is relative to it.
        url_.text_.resize(0);
        return relative_same_scheme(rest, *base);
      }
      if (scheme == "file") {
        if (rest.size() >= 2 && slash(rest[0]) && slash(rest[1])) return file_rest(rest.substr(2));
        url_.text_.append("//");
        mark_no_host();
        return path_query_fragment(rest);
      }
      while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
      return authority_then_rest(rest);
    }
    if (rest.size() >= 2 && rest[0] == '/' && rest[1] == '/') return authority_then_rest(rest.substr(2));
    if (!rest.empty() && rest[0] == '/') {
      mark_no_host();
      return path_query_fragment(rest);
    }
    // An opaque path ("mailto:x", "data:...").
    mark_no_host();
    // Marks the URL as unable to resolve relative references, except for a lone "#fragment"; see
    // relative.
    url_.opaque_path_ = true;
    std::size_t end = rest.find_first_of("?#");
    url_.path_start_ = size();
    // The path is not split into segments, so dots and slashes stay as written, and only controls
    // and bytes above 0x7E are escaped.
    detail::append_encoded(url_.text_, rest.substr(0, end), EncodeSet::c0);
    url_.path_end_ = size();
    return query_fragment(end == std::string_view::npos ? std::string_view{} : rest.substr(end));
  }

 private:
  Url url_;

  // The offset at which the next appended byte will land.
  std::uint32_t size() const { return static_cast<std::uint32_t>(url_.text_.size()); }
  // A backslash is a separator only in special URLs, so special_ must be set before this is asked.
  bool slash(char c) const { return c == '/' || (url_.special_ && c == '\\'); }
  bool starts_with_slash(std::string_view s) const { return !s.empty() && slash(s[0]); }

  // Collapses the user, password and host ranges to empty ones at the current end of the text.
  // Call it after "//" has been appended, if there is one, or the ranges would lie before the
  // slashes.
  void mark_no_host() {
    url_.user_start_ = url_.user_end_ = url_.pass_start_ = url_.pass_end_ = size();
    url_.host_start_ = url_.host_end_ = size();
  }

  std::expected<Url, ParseError> file_rest(std::string_view rest) {
    // file: URLs keep an empty host, or the given one ("localhost" counts as empty).
    std::size_t end = 0;
    while (end < rest.size() && !slash(rest[end]) && rest[end] != '?' && rest[end] != '#') ++end;
    url_.text_.append("//");
    mark_no_host();
    std::string_view host = rest.substr(0, end);
    if (!host.empty() && host != "localhost") {
      std::string h;
      KVT_TRY_ASSIGN(kind, parse_host(host, true, h));
      url_.host_kind_ = kind;
      url_.text_.append(h);
      // host_start_ was set by mark_no_host just before the host was appended, so only the end has
      // to move.
      url_.host_end_ = size();
    }
    return path_query_fragment(rest.substr(end));
  }

  std::expected<Url, ParseError> authority_then_rest(std::string_view rest) {
    url_.text_.append("//");
    std::size_t end = 0;
    while (end < rest.size() && !slash(rest[end]) && rest[end] != '?' && rest[end] != '#') ++end;
    std::string_view authority = rest.substr(0, end);
    // Splitting at the last "@" leaves earlier ones in the user information, where they are
    // escaped: "a@b@h" gives user "a%40b" and host "h".
    std::size_t at = authority.rfind('@');
    url_.user_start_ = url_.user_end_ = size();
    url_.pass_start_ = url_.pass_end_ = size();
    if (at != std::string_view::npos) {
      std::string_view userinfo = authority.substr(0, at);
      std::size_t c = userinfo.find(':');
      std::string_view user = userinfo.substr(0, c);
      std::string_view pass = c == std::string_view::npos ? std::string_view{} : userinfo.substr(c + 1);
      if (!user.empty() || !pass.empty()) {
        detail::append_encoded(url_.text_, user, EncodeSet::userinfo);
        url_.user_end_ = size();
        // An empty password loses its colon: "u:@h" is written as "u@h". In "u:b:c@h" the password
        // is "b:c", written "b%3Ac".
        if (!pass.empty()) {
          url_.text_.push_back(':');
          url_.pass_start_ = size();
          detail::append_encoded(url_.text_, pass, EncodeSet::userinfo);
          url_.pass_end_ = size();
        } else {
          url_.pass_start_ = url_.pass_end_ = size();
        }
        url_.text_.push_back('@');
      }
      authority = authority.substr(at + 1);
    }
    // Host and port: the port follows the last ':' outside brackets.
    std::size_t port_colon = std::string_view::npos;
    // The scan stops at the first colon outside brackets, so the colons of an IPv6 address are not
    // mistaken for the port's: "[::1]:8080" splits into "[::1]" and "8080".
    bool in_brackets = false;
    for (std::size_t i = 0; i < authority.size(); ++i) {
      if (authority[i] == '[') in_brackets = true;
      if (authority[i] == ']') in_brackets = false;
      if (authority[i] == ':' && !in_brackets) {
        port_colon = i;
        break;
      }
    }
    std::string_view host = authority.substr(0, port_colon);
    if (host.empty()) {
      if (url_.special_) return std::unexpected(ParseError::empty_host);
      if (port_colon != std::string_view::npos || at != std::string_view::npos) {
        return std::unexpected(ParseError::empty_host);
      }
    }
    url_.host_start_ = size();
    if (!host.empty()) {
      KVT_TRY_ASSIGN(kind, parse_host(host, url_.special_, url_.text_));
      url_.host_kind_ = kind;
    }
    url_.host_end_ = size();
    if (port_colon != std::string_view::npos) {
      std::string_view port = authority.substr(port_colon + 1);
      if (!port.empty()) {
        std::uint32_t value = 0;
        for (char c : port) {
          if (!digit(c)) return std::unexpected(ParseError::invalid_port);
          value = value * 10 + static_cast<std::uint32_t>(c - '0');
          // Checked after each digit, so value is at most 65535 before the next multiplication and
          // cannot overflow however long the port is. Leading zeros are harmless: "0081" is 81.
          if (value > 65535) return std::unexpected(ParseError::invalid_port);
        }
        auto def = default_port(url_.scheme());
        if (!def || *def != value) {
          url_.port_ = static_cast<std::uint16_t>(value);
          url_.text_.push_back(':');
          url_.text_.append(std::to_string(value));
        }
      }
    }
    return path_query_fragment(rest.substr(end));
  }

  // Path segments with "." and ".." resolved; `segments` may come from a base.
  void write_path(std::vector<std::string>& segments, std::string_view path, bool leading_slash) {
    std::size_t i = 0;
    if (!path.empty() && slash(path[0])) i = 1;
    if (path.empty()) {
      if (!url_.special_ && !leading_slash) return;
    }
    std::size_t start = i;
    while (true) {
      std::size_t j = start;
      while (j < path.size() && !slash(path[j])) ++j;
      std::string_view seg = path.substr(start, j - start);
      bool last = j >= path.size();
      if (double_dot(seg)) {
        // Popping stops at the root: "/../a" gives "/a".
        if (!segments.empty()) segments.pop_back();
        // A final dot segment names a directory, so an empty segment is added to keep the closing
        // slash: "/a/b/.." gives "/a/", not "/a".
        if (last) segments.emplace_back();
      } else if (single_dot(seg)) {
        if (last) segments.emplace_back();
      } else {
        std::string encoded;
        detail::append_encoded(encoded, seg, EncodeSet::path);
        segments.push_back(std::move(encoded));
      }
      if (last) break;
      start = j + 1;
    }
    if (path.empty() && segments.empty()) segments.emplace_back();
  }

  // Writes each segment with a slash before it, so no segments give an empty path and a single
  // empty one gives "/".
  void emit_path(const std::vector<std::string>& segments) {
    url_.path_start_ = size();
    // Holds when no authority was written and the path would begin with "//". The segments "" and
    // "bar" after "foo:" are written as "foo:/.//bar"; path_start_ is then moved past the "/.", so
    // the path range covers "//bar" alone.
    if (url_.host_start_ == url_.host_end_ && url_.host_kind_ == HostKind::none &&
        segments.size() > 1 && segments[0].empty() && url_.text_.size() >= 2 &&
        url_.text_.compare(url_.text_.size() - 1, 1, ":") == 0) {
      url_.text_.append("/.");  // keeps "//" from reading as an authority
      url_.path_start_ = size();
    }
    for (const auto& s : segments) {
      url_.text_.push_back('/');
      url_.text_.append(s);
    }
    url_.path_end_ = size();
  }

  std::expected<Url, ParseError> path_query_fragment(std::string_view rest) {
    std::size_t end = rest.find_first_of("?#");
    std::string_view path = rest.substr(0, end);
    std::vector<std::string> segments;
    if (url_.special_ || !path.empty()) write_path(segments, path, !path.empty());
    emit_path(segments);
    return query_fragment(end == std::string_view::npos ? std::string_view{} : rest.substr(end));
  }

  // Expects rest to be empty or to begin with "?" or "#". The recorded starts lie just past those
  // marks, and a start of 0 means the part is absent, which is unambiguous because the scheme
  // comes first.
  std::expected<Url, ParseError> query_fragment(std::string_view rest) {
    if (!rest.empty() && rest[0] == '?') {
      std::size_t hash = rest.find('#');
      url_.text_.push_back('?');
      url_.query_start_ = size();
      // The count leaves out both marks: in "?a=1#f" the hash is at 4, so 3 characters are taken.
      // npos as a count takes all the rest.
      detail::append_encoded(url_.text_, rest.substr(1, hash == std::string_view::npos ? hash : hash - 1),
                             url_.special_ ? EncodeSet::special_query : EncodeSet::query);
      rest = hash == std::string_view::npos ? std::string_view{} : rest.substr(hash);
    }
    if (!rest.empty() && rest[0] == '#') {
      url_.text_.push_back('#');
      url_.fragment_start_ = size();
      detail::append_encoded(url_.text_, rest.substr(1), EncodeSet::fragment);
    }
    // An offset cut to 32 bits on the way implies a text too long here, since the text does not
    // shrink after offsets are recorded, so no such URL is returned.
    if (url_.text_.size() > std::numeric_limits<std::uint32_t>::max()) {
      return std::unexpected(ParseError::overflow);
    }
    return std::move(url_);
  }

  // Copies the base's scheme and authority.
  void copy_authority(const Url& base) {
    // Copying everything before the path byte for byte keeps the base's offsets valid in the new
    // text. The path, query and fragment offsets are left for emit_path and query_fragment to set.
    std::string_view head = std::string_view(base.text_).substr(0, base.path_start_);
    url_.text_.assign(head);
    url_.scheme_end_ = base.scheme_end_;
    url_.user_start_ = base.user_start_;
    url_.user_end_ = base.user_end_;
    url_.pass_start_ = base.pass_start_;
    url_.pass_end_ = base.pass_end_;
    url_.host_start_ = base.host_start_;
    url_.host_end_ = base.host_end_;
    url_.host_kind_ = base.host_kind_;
    url_.port_ = base.port_;
    url_.special_ = base.special_;
  }

  std::expected<Url, ParseError> relative_same_scheme(std::string_view in, const Url& base) {
    return relative(in, base);
  }

  std::expected<Url, ParseError> relative(std::string_view in, const Url& base) {
    if (base.opaque_path_) {
      if (in.empty() || in[0] != '#') {
        return std::unexpected(ParseError::relative_url_with_cannot_be_a_base_base);
      }
      url_ = base;
      // Cuts at the "#" itself, one before the fragment's start: for "mailto:x#a" the start is 9
      // and the cut 8, so "#b" gives "mailto:x#b".
      std::size_t cut = base.fragment_start_ ? base.fragment_start_ - 1 : base.text_.size();
      url_.text_.resize(cut);
      url_.fragment_start_ = 0;
      return query_fragment(in);
    }
    // Must come before the slash tests below, which accept a backslash only for special URLs.
    url_.special_ = base.special_;
    // "//h/x" takes nothing but the scheme from the base.
    if (in.size() >= 2 && slash(in[0]) && slash(in[1])) {
      url_.text_.assign(base.scheme());
      url_.scheme_end_ = base.scheme_end_;
      url_.text_.push_back(':');
      return authority_then_rest(in.substr(2));
    }
    copy_authority(base);
    if (!in.empty() && slash(in[0])) return path_query_fragment(in);
    std::vector<std::string> segments;
    std::string_view base_path = base.path();
    if (!base_path.empty()) {
      std::size_t start = 1;
      // The "<=" lets a path ending in a slash yield its last empty segment: "/a/b/" splits into
      // "a", "b" and "". These segments are already escaped and are written back as they are.
      while (start <= base_path.size()) {
        std::size_t j = base_path.find('/', start);
        if (j == std::string_view::npos) j = base_path.size();
        segments.emplace_back(base_path.substr(start, j - start));
        start = j + 1;
      }
    }
    if (in.empty() || in[0] == '?' || in[0] == '#') {
      emit_path(segments);
      // The base's query survives only if the reference brings neither a path nor a query of its
      // own. The base's fragment is not carried over.
      if (in.empty() || in[0] == '#') {
        if (auto q = base.query()) {
          url_.text_.push_back('?');
          url_.query_start_ = size();
          url_.text_.append(*q);
        }
      }
      return query_fragment(in);
    }
    // The base's last segment is replaced, not extended: "c" against "/a/b" gives "/a/c", and
    // against "/a/b/" gives "/a/b/c".
    if (!segments.empty()) segments.pop_back();
    std::size_t end = in.find_first_of("?#");
    std::string_view path = in.substr(0, end);
    write_path(segments, path, true);
    emit_path(segments);
    return query_fragment(end == std::string_view::npos ? std::string_view{} : in.substr(end));
  }
};

std::expected<Url, ParseError> Url::parse(std::string_view input, const Url* base) {
  return Builder().run(input, base);
}

// Drops the first and last character of an IPv6 host, its brackets: "[::1]" becomes "::1".
std::string_view Url::host_for_connect() const {
  std::string_view h = host();
  if (host_kind_ == HostKind::ipv6 && h.size() >= 2) return h.substr(1, h.size() - 2);
  return h;
}

std::optional<std::uint16_t> Url::port_or_known_default() const {
  if (port_) return port_;
  return default_port(scheme());
}

// An absent query gives nullopt, while a bare "?" gives an empty view. The end is the "#" before
// the fragment, or the end of the text.
std::optional<std::string_view> Url::query() const {
  if (query_start_ == 0) return std::nullopt;
  std::uint32_t end = fragment_start_ ? fragment_start_ - 1 : static_cast<std::uint32_t>(text_.size());
  return part(query_start_, end);
}

std::optional<std::string_view> Url::fragment() const {
  if (fragment_start_ == 0) return std::nullopt;
  return part(fragment_start_, static_cast<std::uint32_t>(text_.size()));
}

// Compares ports after defaults are filled in; user information, path, query and fragment play no
// part.
bool Url::same_origin(const Url& other) const {
  return scheme() == other.scheme() && host() == other.host() &&
         port_or_known_default() == other.port_or_known_default();
}

}  // namespace kvt::url
