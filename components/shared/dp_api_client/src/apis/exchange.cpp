#include "exchange.hpp"

#include "decode_errors/utf8.hpp"
#include "dp_api_client/content_type.hpp"
#include "dp_api_client/models/read.hpp"
#include "http/request.hpp"
#include "url/url.hpp"

namespace kvt::dp_api_client::detail {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The value of the media type's charset parameter, without quotes; empty when there is none.
std::string_view charset_of(std::string_view media_type) {
  std::size_t semicolon = media_type.find(';');
  while (semicolon != std::string_view::npos) {
    std::string_view rest = media_type.substr(semicolon + 1);
    const std::size_t end = rest.find(';');
    std::string_view param = rest.substr(0, end);
    while (!param.empty() && (param.front() == ' ' || param.front() == '\t')) param.remove_prefix(1);
    if (param.size() > 8 && same_ascii(param.substr(0, 8), "charset=")) {
      std::string_view value = param.substr(8);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return value;
    }
    semicolon = end == std::string_view::npos ? end : semicolon + 1 + end;
  }
  return {};
}

bool is_latin1(std::string_view charset) {
  for (std::string_view name : {"iso-8859-1", "latin1", "iso_8859-1", "l1", "us-ascii", "ascii"}) {
    if (same_ascii(charset, name)) return true;
  }
  return false;
}

}  // namespace

UrlText::UrlText(std::string_view base_path, std::string_view path) {
  text_.reserve(base_path.size() + path.size() + 64);
  text_ += base_path;
  text_ += path;
}

void UrlText::query(std::string_view key, std::string_view value) {
  text_ += has_query_ ? '&' : '?';
  has_query_ = true;
  url::append_form_urlencoded(text_, key);
  text_ += '=';
  url::append_form_urlencoded(text_, value);
}

std::string decode_body(std::string_view body, std::string_view media_type) {
  if (is_latin1(charset_of(media_type))) {
    std::string out;
    out.reserve(body.size());
    for (char ch : body) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 0x80) {
        out += ch;
      } else {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
      }
    }
    return out;
  }
  return decode::lossy_utf8(body);
}

Result<std::string> exchange(http::Runtime& rt, const Configuration& config, Call call) {
  http::RequestBuilder builder(std::string(call.method), call.url);
  if (config.user_agent) builder.header("User-Agent", *config.user_agent);
  // The key is a credential: marked sensitive, it is never shown and never follows a redirect to
  // another origin.
  if (config.api_key) builder.header("x-korvanta-token", config.api_key->header_value(), true);
  if (call.json_body) builder.json(std::move(*call.json_body));
  auto request = builder.build();
  if (!request) return std::unexpected(DpApiError(std::move(request.error())));

  auto answer = config.client.send(rt, std::move(*request));
  if (!answer) return std::unexpected(DpApiError(std::move(answer.error())));

  const std::optional<std::string_view> header = answer->headers.get("content-type");
  const std::string header_text = header ? std::string(*header) : std::string();
  const std::string_view media_type = ContentType::of_header(header ? &header_text : nullptr);
  std::string text = decode_body(answer->body, media_type);

  if (answer->status >= 400 && answer->status <= 599) {
    auto entity = models::read_error_entity(text, json::Utf8::trusted);
    return std::unexpected(DpApiError(ResponseContent{answer->status, std::move(text), std::move(entity)}));
  }
  const ContentType type = ContentType::from(media_type);
  if (type.kind != ContentType::Kind::Json) {
    return std::unexpected(DpApiError(json::Error::data(refusal_message(type, call.model_name))));
  }
  return text;
}

}  // namespace kvt::dp_api_client::detail
