/*
 * Percent-encodes URL text byte by byte and decodes it again. in_set decides which bytes a URL
 * part must escape; append_encoded writes those as "%" and two hex digits and copies the rest. The
 * form variant works the same way, but from a fixed list of kept characters. The encoders only add
 * to the end of the caller's string.
 */
#include "percent.hpp"

#include "url/url.hpp"

namespace kvt::url::detail {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool in_set(EncodeSet set, unsigned char c) {
  // The upper bound also catches 0x7F and each byte of a non-ASCII UTF-8 sequence.
  if (c < 0x20 || c > 0x7E) return true;  // the C0 control set, shared by all
  switch (set) {
    case EncodeSet::c0: return false;
    case EncodeSet::fragment: return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::query:
    case EncodeSet::special_query:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' ||
             (set == EncodeSet::special_query && c == '\'');
    case EncodeSet::path:
    case EncodeSet::userinfo: {
      if (c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '?' || c == '`' ||
          c == '{' || c == '}')
        return true;
      if (set == EncodeSet::path) return false;
      return c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || c == '[' || c == '\\' ||
             c == ']' || c == '^' || c == '|';
    }
  }
  return false;
}

// No set holds "%", so escapes already in the text pass through unchanged: "%20" does not become
// "%2520".
void append_encoded(std::string& out, std::string_view text, EncodeSet set) {
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (in_set(set, c)) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" without two hex digits after it is copied as it stands: "%4" and "%zz" come out
    // unchanged, while "%41" becomes "A".
    if (text[i] == '%' && i + 2 < text.size()) {
      int h = hex_value(text[i + 1]), l = hex_value(text[i + 2]);
      if (h >= 0 && l >= 0) {
        out.push_back(static_cast<char>(h * 16 + l));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace kvt::url::detail

namespace kvt::url {

void append_form_urlencoded(std::string& out, std::string_view text) {
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '*' || c == '-' || c == '.' || c == '_';
    if (keep) {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(detail::kHex[c >> 4]);
      out.push_back(detail::kHex[c & 15]);
    }
  }
}

}  // namespace kvt::url
