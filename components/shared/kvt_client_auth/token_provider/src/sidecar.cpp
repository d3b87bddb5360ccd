/*
 * Asks the sidecar for a token and turns its answer into a bearer header with an absolute expiry.
 * The provider supplies the shared sign-in client and the URL, and the single fetch sends, decodes
 * and builds the token in that order, stopping at the first error. An attempt is traced whether or
 * not the client could be built.
 */
#include "kvt_client_auth/token_provider/sidecar.hpp"

#include "fetch_common.hpp"
#include "kvt_client_auth/token_provider/sign_in_client.hpp"
#include "result/try.hpp"
#include "tracing/tracing.hpp"
#include "url/url.hpp"

namespace kvt::kvt_client_auth {
namespace {
// The namespace closes after this type because its RecordOf specialisation must stand in a
// namespace that encloses kvt::records, and before decode first needs it.
struct SidecarAccessToken {
  std::string access_token;
  std::int64_t expires_at = 0;  // milliseconds since the Unix epoch
};
}  // namespace
}  // namespace kvt::kvt_client_auth

// Also read as a two-element array, access token first; other members are skipped.
template <>
struct kvt::records::RecordOf<kvt::kvt_client_auth::SidecarAccessToken> {
  using T = kvt::kvt_client_auth::SidecarAccessToken;
  static constexpr std::string_view name = "SidecarAccessToken";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // Both are required: an answer without an expiry fails the fetch, as there is no default
  // lifetime here.
  static constexpr auto fields = std::tuple{
      field<&T::access_token>("access_token").required(),
      field<&T::expires_at>("expires_at").required(),
  };
};

namespace kvt::kvt_client_auth {

Result<TokenRef> fetch_sidecar_token(http::Runtime& rt, const http::Client& client, const std::string& url) {
  // The message is built only when tracing is on, and the URL passes through url::shown instead of
  // being logged raw.
  if (tracing::enabled()) {
    std::string message = "Trying sidecar proxy to " + kvt::url::shown(url);
    tracing::event(tracing::Level::trace, "kvt_client_auth::token_provider", message);
  }
  KVT_TRY_ASSIGN(body, detail::send_for_body(rt, client, http::RequestBuilder("GET", url)));
  KVT_TRY_ASSIGN(answer, detail::decode<SidecarAccessToken>(body));
  KVT_TRY_ASSIGN(headers, bearer_header({}, answer.access_token));
  // The sidecar's expiry is used as stated: no margin, and a past one is stored as well.
  return std::make_shared<const ProviderToken>(ProviderToken{std::move(headers), from_unix_millis(answer.expires_at)});
}

TokenProvider sidecar_provider(std::string url) {
  auto shared_url = std::make_shared<const std::string>(std::move(url));
  return TokenProvider::make([shared_url]() -> PendingFetch {
    return [shared_url](http::Runtime& rt) -> Result<TokenRef> {
      const auto& client = sign_in_http_client();
      if (!client) {
        // fetch_sidecar_token, which otherwise writes this event, is not reached on this path.
        if (tracing::enabled()) {
          std::string message = "Trying sidecar proxy to " + kvt::url::shown(*shared_url);
          tracing::event(tracing::Level::trace, "kvt_client_auth::token_provider", message);
        }
        return std::unexpected(ProviderError{client.error().text, {}, false});
      }
      return fetch_sidecar_token(rt, *client, *shared_url);
    };
  });
}

}  // namespace kvt::kvt_client_auth
