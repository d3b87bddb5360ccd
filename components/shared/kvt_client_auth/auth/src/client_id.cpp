#include "kvt_client_auth/auth/client_id.hpp"

#include <algorithm>
#include <cctype>

#include "kvt_client_auth/token_provider/sign_in_client.hpp"
#include "tracing/tracing.hpp"
#include "url/url.hpp"

namespace kvt::client_auth {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string charset_of(std::string_view content_type) {
  std::string type = lower(content_type);
  auto at = type.find("charset=");
  if (at == std::string::npos) return {};
  std::string value = type.substr(at + 8);
  if (auto end = value.find(';'); end != std::string::npos) value.resize(end);
  std::erase(value, '"');
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// UTF-8 with every ill-formed sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    auto c = static_cast<unsigned char>(in[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len != 0 && i + len <= in.size();
    std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; ok && k < len; ++k) {
      auto cc = static_cast<unsigned char>(in[i + k]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
               (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
      ok = false;
    if (ok) {
      out.append(in.substr(i, len));
      i += len;
    } else {
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string body_text(std::string_view body, std::string_view content_type) {
  if (body.starts_with("\xEF\xBB\xBF")) return lossy_utf8(body.substr(3));
  std::string charset = charset_of(content_type);
  if (charset == "iso-8859-1" || charset == "latin1" || charset == "windows-1252") {
    std::string out;
    for (char ch : body) append_utf8(out, static_cast<unsigned char>(ch));
    return out;
  }
  return lossy_utf8(body);
}

Result<std::string> fetch_client_id(http::Runtime& rt, const http::Client& client, std::string_view auth_url) {
  std::string url = std::string(auth_url) + "/oauth2/device/clientid";
  std::string shown_url = kvt::url::shown(url);
  if (tracing::enabled()) tracing::event(tracing::Level::debug, kAuthTarget, "", {{"client_id_url", std::string_view(shown_url)}});
  http::RequestBuilder builder("GET", url);
  auto request = builder.build();
  auto answer = request ? rt.send(client, std::move(*request)) : http::Result<http::Response>(std::unexpected(request.error()));
  if (!answer) {
    auto e = ProviderError::from(answer.error());
    e.text = "could not reach " + shown_url + ": " + answer.error().display();
    return std::unexpected(std::move(e));
  }
  if (auto status = answer->error_for_status(); !status) {
    return std::unexpected(
        ProviderError{"auth server returned error for " + shown_url + ": " + status.error().display(), {}, false});
  }
  std::string id = body_text(answer->body, answer->content_type());
  if (tracing::enabled()) tracing::event(tracing::Level::debug, kAuthTarget, "Client id received", {{"id", std::string_view(id)}});
  return id;
}

Result<std::string> fetch_client_id(http::Runtime& rt, std::string_view auth_url) {
  const auto& client = sign_in_http_client();
  if (!client) return std::unexpected(ProviderError{client.error(), {}, false});
  return fetch_client_id(rt, *client, auth_url);
}

}  // namespace kvt::client_auth
