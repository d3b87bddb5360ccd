/*
 * Posts the form with a Basic header, decodes the JSON answer and turns it into a bearer header
 * with an expiry. Each step returns early with its own error, so a token is built only when all of
 * them have succeeded. The provider adds the shared sign-in client and the stored settings to that
 * single exchange.
 */
#include "kvt_client_auth/token_provider/client_credentials.hpp"

#include <optional>

#include "fetch_common.hpp"
#include "kvt_client_auth/token_provider/sign_in_client.hpp"
#include "kvt_client_auth/token_provider/token_response.hpp"
#include "result/try.hpp"

namespace kvt::kvt_client_auth {

namespace {

constexpr std::uint64_t kDefaultLifetimeSeconds = 30;

std::string base64(std::string_view in) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < in.size(); i += 3) {
    // Without the casts a byte above 127 would be sign-extended where char is signed and overwrite
    // its neighbours' bits.
    auto n = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
             static_cast<unsigned char>(in[i + 2]);
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(kAlphabet[(n >> 6) & 63]);
    out.push_back(kAlphabet[n & 63]);
  }
  // One byte left gives two characters and two pads, two bytes give three and one: "M" becomes
  // "TQ==" and "Ma" becomes "TWE=".
  if (i < in.size()) {
    unsigned n = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) n |= static_cast<unsigned char>(in[i + 1]) << 8;
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(i + 1 < in.size() ? kAlphabet[(n >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

// Whole milliseconds: the sub-millisecond part is dropped; the last second of the range is NEVER.
Timestamp expiry_after(std::uint64_t lifetime) {
  Timestamp t = add_seconds(wall_clock_now(), lifetime);
  if (t.seconds >= NEVER_EXPIRES.seconds) return NEVER_EXPIRES;
  // 123'456'789 ns become 123'000'000, so rounding can only move the expiry earlier.
  t.nanos = t.nanos / 1'000'000 * 1'000'000;
  return t;
}

}  // namespace

Result<TokenRef> fetch_client_credentials_token(http::Runtime& rt, const http::Client& client,
                                                const std::string& token_url, const std::string& client_secret,
                                                const std::string& client_id, const FormParams& form) {
  // RFC 7617: the identifier and secret joined as they are, not percent-encoded first.
  std::string credentials = client_id;
  credentials.push_back(':');
  credentials.append(client_secret);
  http::RequestBuilder builder("POST", token_url);
  builder.header("Authorization", "Basic " + base64(credentials), true).form(form);
  KVT_TRY_ASSIGN(body, detail::send_for_body(rt, client, std::move(builder)));
  KVT_TRY_ASSIGN(answer, detail::decode<TokenResponse>(body));
  KVT_TRY_ASSIGN(headers, bearer_header({}, answer.access_token));
  return std::make_shared<const ProviderToken>(
      ProviderToken{std::move(headers), expiry_after(answer.expires_in.value_or(kDefaultLifetimeSeconds))});
}

TokenProvider client_credentials_provider(std::string token_url, std::string client_secret, std::string client_id,
                                          FormParams form) {
  struct Settings {
    std::string token_url, client_secret, client_id;
    FormParams form;
  };
  // Each started fetch holds the settings too, so it can run after the provider is gone.
  auto settings = std::make_shared<const Settings>(
      Settings{std::move(token_url), std::move(client_secret), std::move(client_id), std::move(form)});
  return TokenProvider::make([settings]() -> PendingFetch {
    return [settings](http::Runtime& rt) -> Result<TokenRef> {
      // Asked for inside the fetch, so a bad proxy setting shows up as a failed fetch and not
      // while the provider is being built.
      const auto& client = sign_in_http_client();
      if (!client) return std::unexpected(ProviderError{client.error().text, {}, false});
      return fetch_client_credentials_token(rt, *client, settings->token_url, settings->client_secret,
                                            settings->client_id, settings->form);
    };
  });
}

}  // namespace kvt::kvt_client_auth
