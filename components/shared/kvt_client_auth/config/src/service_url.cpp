/*
 * Turns a configured URL into the URL of a sibling service, or into the URL of the API itself.
 * Both public functions parse the input, look for an API place in its path or host, and pass a
 * changed host or path through rebuilt. A replacement the URL parser rejects thus ends as a
 * ConfigError instead of a malformed string.
 */
#include "kvt_client_auth/config/service_url.hpp"

#include <optional>

#include "url/url.hpp"

namespace kvt::kvt_client_auth {

namespace {

// `u` with its host or its path replaced, parsed again so that the URL rules judge the result.
std::expected<url::Url, url::ParseError> rebuilt(const url::Url& u, std::optional<std::string_view> host,
                                                 std::optional<std::string_view> path) {
  std::string text(u.scheme());
  text.append("://");
  // The '@' is needed as soon as either part is present; a password without a user name gives
  // ":password@".
  if (!u.username().empty() || !u.password().empty()) {
    text.append(u.username());
    if (!u.password().empty()) text.append(":").append(u.password());
    text.push_back('@');
  }
  text.append(host ? *host : u.host());
  if (u.port()) text.append(":").append(std::to_string(*u.port()));
  text.append(path ? *path : u.path());
  if (auto q = u.query()) text.append("?").append(*q);
  if (auto f = u.fragment()) text.append("#").append(*f);
  return url::Url::parse(text);
}

// Matches whole segments only: "/api" and "/api/x" pass, "/apis" does not.
bool is_api_path(std::string_view path) { return path == "/api" || path.starts_with("/api/"); }

void trim_trailing_slashes(std::string& s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
}

// The first path segment that is exactly "api", as an offset into `path` (at its "/").
std::optional<std::size_t> api_segment(std::string_view path) {
  // `at` stands on the "/" before a segment. For "/tenant/api/graphql" the first round reads
  // "tenant" and moves to 7, the second reads "api" and returns 7.
  for (std::size_t at = 0; at < path.size();) {
    std::size_t next = path.find('/', at + 1);
    std::string_view segment = path.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    if (segment == "api") return at;
    if (next == std::string_view::npos) break;
    at = next;
  }
  return std::nullopt;
}

ConfigError refused(std::string_view api_url, std::string_view service) {
  return ConfigError{"Unable to derive the " + std::string(service) + " service URL from the configured URL " +
                     url::shown(api_url) + ": it has neither an `api.` host nor an `/api` path segment"};
}

}  // namespace

// Three places are tried in order: "/api" at the start of the path, an "api." host, then an "api"
// segment deeper in the path. The first match decides, so at most one place is renamed.
ConfigResult<std::string> service_url(std::string_view api_url, std::string_view service) {
  auto parsed = url::Url::parse(api_url);
  if (!parsed || parsed->cannot_be_a_base()) return std::unexpected(refused(api_url, service));
  const url::Url& u = *parsed;
  std::string_view path = u.path();
  if (is_api_path(path)) {
    // Offset 4 is the length of "/api": "/api/graphql" keeps "/graphql" and becomes
    // "/auth/graphql".
    std::string new_path = "/" + std::string(service) + std::string(path.substr(4));
    auto out = rebuilt(u, std::nullopt, new_path);
    if (!out) return std::unexpected(refused(api_url, service));
    std::string text = out->href();
    trim_trailing_slashes(text);
    return text;
  }
  // The domain check keeps IP addresses out. Cutting only 3 characters leaves the dot, so
  // "api.localhost" becomes "auth" plus ".localhost".
  if (u.host_kind() == url::HostKind::domain && u.host().starts_with("api.")) {
    std::string host = std::string(service) + std::string(u.host().substr(3));
    auto out = rebuilt(u, host, std::nullopt);
    if (!out) return std::unexpected(refused(api_url, service));
    std::string text = out->href();
    // Keep the given form's ending: "http://api.localhost" gives "http://auth.localhost".
    if (out->path() == "/" && !u.query() && !u.fragment() && !api_url.ends_with('/') && text.ends_with('/'))
      text.pop_back();
    return text;
  }
  if (auto at = api_segment(path)) {
    std::string new_path(path.substr(0, *at));
    // With the segment at 7 in "/tenant/api/graphql", "/tenant" is kept, "/auth" added and the
    // rest taken from 11, "/graphql".
    new_path.append("/").append(service).append(path.substr(*at + 4));
    auto out = rebuilt(u, std::nullopt, new_path);
    if (!out) return std::unexpected(refused(api_url, service));
    std::string text = out->href();
    trim_trailing_slashes(text);
    return text;
  }
  return std::unexpected(refused(api_url, service));
}

ConfigResult<std::string> to_api_url(std::string_view text) {
  auto parsed = url::Url::parse(text);
  if (!parsed) {
    return std::unexpected(
        ConfigError{"Failed to parse configured korvanta URL: " + std::string(url::message(parsed.error()))});
  }
  const url::Url& u = *parsed;
  // Tested before the host, so a URL with an API path keeps its host and loses at most one
  // trailing slash.
  if (is_api_path(u.path())) {
    std::string out = u.href();
    if (out.ends_with('/')) out.pop_back();
    return out;
  }
  ConfigError no_host{"Failed to modify the host in configured korvanta URL: " + url::shown(text)};
  if (u.host_kind() == url::HostKind::none || u.host().empty()) return std::unexpected(no_host);
  // Returns the caller's text, not the parsed form, so the case of the scheme and a final slash
  // survive.
  if (u.host().starts_with("api.")) return std::string(text);
  std::string host = "api." + std::string(u.host());
  auto out = rebuilt(u, host, std::nullopt);
  // The host is compared as well, because parsing may normalise it into something other than the
  // name asked for.
  if (!out || out->host() != host) return std::unexpected(no_host);
  std::string result = out->href();
  if (result.ends_with('/')) result.pop_back();
  return result;
}

}  // namespace kvt::kvt_client_auth
