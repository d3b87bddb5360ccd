/*
 * Sorts the media type of an answer into JSON, plain text or unsupported, and words the refusal
 * for a type that cannot become a model. A header is first reduced to usable text by of_header,
 * whose result suits from.
 */
#include "dp_api_client/content_type.hpp"

namespace kvt::dp_api_client {

ContentType ContentType::from(std::string_view media_type) {
  // Matching is case-sensitive: "application/problem+json" counts as JSON, "Application/JSON" does
  // not.
  if (media_type.starts_with("application") && media_type.find("json") != std::string_view::npos) {
    return {Kind::Json, {}};
  }
  if (media_type.starts_with("text/plain")) return {Kind::Text, {}};
  return {Kind::Unsupported, std::string(media_type)};
}

std::string_view ContentType::of_header(const std::string* content_type) {
  constexpr std::string_view fallback = "application/octet-stream";
  if (content_type == nullptr) return fallback;
  for (char c : *content_type) {
    const auto b = static_cast<unsigned char>(c);
    // A single byte other than tab or printable ASCII discards the whole header value, not just
    // that byte.
    if (b != '\t' && (b < 0x20 || b > 0x7e)) return fallback;
  }
  return *content_type;
}

std::string refusal_message(const ContentType& type, std::string_view model_name) {
  std::string out = "Received `";
  out += type.kind == ContentType::Kind::Unsupported ? std::string_view(type.value) : std::string_view("text/plain");
  out += "` content type response that cannot be converted to `";
  out += model_name;
  out += '`';
  return out;
}

}  // namespace kvt::dp_api_client
