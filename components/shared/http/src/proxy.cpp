#include "http/proxy.hpp"

#include "environment/environment.hpp"
#include "url/url.hpp"

namespace kvt::http {

namespace {

// The lower-case name first; when it is set at all it decides, and an empty value means none.
std::optional<std::string> read_pair(const char* lower, const char* upper) {
  auto value = environment::var(lower);
  if (!value) value = environment::var(upper);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

result::Outcome<Proxy> make_proxy(const std::string& value, const std::optional<std::string>& no_proxy) {
  // A value without a scheme is a plain HTTP proxy at that host and port.
  std::string text = value.find("://") == std::string::npos ? "http://" + value : value;
  auto parsed = url::Url::parse(text);
  if (!parsed) return result::fail(to_failure(Error(ErrorKind::builder, {})));
  std::string_view scheme = parsed->scheme();
  if (scheme != "http" && scheme != "https" && scheme != "socks4" && scheme != "socks4a" &&
      scheme != "socks5" && scheme != "socks5h") {
    return result::fail(to_failure(Error(ErrorKind::builder, {})));
  }
  return Proxy{parsed->href(), no_proxy};
}

}  // namespace

ProxySettings proxy_settings_from_env() {
  return ProxySettings{read_pair("https_proxy", "HTTPS_PROXY"), read_pair("http_proxy", "HTTP_PROXY"),
                       read_pair("no_proxy", "NO_PROXY")};
}

result::Outcome<ClientConfig> apply_proxy_settings(const ProxySettings& settings, ClientConfig config) {
  if (settings.https_proxy) {
    auto p = make_proxy(*settings.https_proxy, settings.no_proxy);
    if (!p) return result::fail(std::move(p.error()).prefixed("Invalid HTTPS proxy: "));
    config.https_proxy = std::move(*p);
  }
  if (settings.http_proxy) {
    auto p = make_proxy(*settings.http_proxy, settings.no_proxy);
    if (!p) return result::fail(std::move(p.error()).prefixed("Invalid HTTP proxy: "));
    config.http_proxy = std::move(*p);
  }
  return config;
}

}  // namespace kvt::http
