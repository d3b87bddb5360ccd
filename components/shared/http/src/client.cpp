#include "http/client.hpp"

#include "client_state.hpp"
#include "curl_library.hpp"

namespace kvt::http {

void ensure_curl_initialised() {
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)code;
}

std::string SocketAddress::text() const {
  std::string out;
  if (ipv6) out.push_back('[');
  out.append(ip);
  if (ipv6) out.push_back(']');
  out.push_back(':');
  out.append(std::to_string(port));
  return out;
}

namespace {

void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<Client::State*>(user)->locks[data].lock();
}
void unlock(CURL*, curl_lock_data data, void* user) {
  static_cast<Client::State*>(user)->locks[data].unlock();
}

}  // namespace

Result<Client> Client::build(ClientConfig config) {
  if (const std::string* why = curl_load_error()) {
    return std::unexpected(Error::library("cannot load libcurl: " + *why));
  }
  ensure_curl_initialised();
  auto state = std::make_shared<State>();
  for (auto& o : config.resolve_overrides) {
    for (char& c : o.host) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
  }
  state->config = std::move(config);
  state->share = curl_share_init();
  if (state->share == nullptr) return std::unexpected(Error(ErrorKind::builder, {}, "cannot create a connection pool"));
  bool ok = curl_share_setopt(state->share, CURLSHOPT_USERDATA, state.get()) == CURLSHE_OK &&
            curl_share_setopt(state->share, CURLSHOPT_LOCKFUNC, lock) == CURLSHE_OK &&
            curl_share_setopt(state->share, CURLSHOPT_UNLOCKFUNC, unlock) == CURLSHE_OK &&
            curl_share_setopt(state->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) == CURLSHE_OK &&
            curl_share_setopt(state->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK &&
            curl_share_setopt(state->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) == CURLSHE_OK;
  if (!ok) return std::unexpected(Error(ErrorKind::builder, {}, "cannot set up the connection pool"));
  return Client(std::move(state));
}

const ClientConfig& Client::config() const { return state_->config; }

}  // namespace kvt::http
