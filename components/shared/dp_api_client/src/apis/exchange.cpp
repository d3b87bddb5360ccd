/*
 * Sends one API call and sorts the answer: a transport failure, a status from 400 to 599 or a
 * non-JSON type becomes a DpApiError, and otherwise the body text goes back unparsed.
 */
#include "exchange.hpp"

#include "dp_api_client/content_type.hpp"
#include "dp_api_client/models/read.hpp"
#include "http/body_text.hpp"
#include "http/request.hpp"
#include "url/url.hpp"

namespace kvt::dp_api_client::detail {

UrlText::UrlText(std::string_view base_path, std::string_view path) {
  // The 64 extra bytes leave room for a short query without a new allocation; a longer one still
  // works.
  text_.reserve(base_path.size() + path.size() + 64);
  text_ += base_path;
  text_ += path;
}

void UrlText::query(std::string_view key, std::string_view value) {
  // The first parameter gets "?", later ones "&", so the path passed in must not hold a query
  // already.
  text_ += has_query_ ? '&' : '?';
  has_query_ = true;
  url::append_form_urlencoded(text_, key);
  text_ += '=';
  url::append_form_urlencoded(text_, value);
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
  // `media_type` is a view and may point into `header_text`, so that string must outlive it.
  const std::string_view media_type = ContentType::of_header(header ? &header_text : nullptr);
  std::string text = http::body_text(answer->body, media_type, http::ByteOrderMark::ignored);

  // Tested before the content type, so an error page that is not JSON still reports its status and
  // text.
  if (answer->status >= 400 && answer->status <= 599) {
    // Must be read before the next line moves `text` away.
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
