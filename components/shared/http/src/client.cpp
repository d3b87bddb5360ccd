#include "http/client.hpp"

#include "client_state.hpp"
#include "curl_library.hpp"

#include <pthread.h>

#include <memory>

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

std::atomic<std::uint64_t> forks{0};

void count_fork_in_child() { forks.fetch_add(1, std::memory_order_relaxed); }

void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<ConnectionPool*>(user)->locks[data].lock();
}
void unlock(CURL*, curl_lock_data data, void* user) {
  static_cast<ConnectionPool*>(user)->locks[data].unlock();
}

}  // namespace

std::uint64_t fork_generation() {
  // Registered before the first pool exists, so that every pool's generation is counted from it.
  static const int registered = pthread_atfork(nullptr, nullptr, count_fork_in_child);
  (void)registered;
  return forks.load(std::memory_order_relaxed);
}

ConnectionPool* ConnectionPool::make() {
  auto pool = std::make_unique<ConnectionPool>();
  pool->generation = fork_generation();
  pool->share = curl_share_init();
  if (pool->share == nullptr) return nullptr;
  bool ok = curl_share_setopt(pool->share, CURLSHOPT_USERDATA, pool.get()) == CURLSHE_OK &&
            curl_share_setopt(pool->share, CURLSHOPT_LOCKFUNC, lock) == CURLSHE_OK &&
            curl_share_setopt(pool->share, CURLSHOPT_UNLOCKFUNC, unlock) == CURLSHE_OK &&
            curl_share_setopt(pool->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) == CURLSHE_OK &&
            curl_share_setopt(pool->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK &&
            curl_share_setopt(pool->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) == CURLSHE_OK;
  return ok ? pool.release() : nullptr;
}

Client::State::~State() {
  ConnectionPool* pool = pool_.load(std::memory_order_acquire);
  // An inherited pool is abandoned: closing its connections would end the parent's.
  if (pool != nullptr && pool->generation == fork_generation()) delete pool;
}

CURLSH* Client::State::share() {
  const std::uint64_t now = fork_generation();
  ConnectionPool* current = pool_.load(std::memory_order_acquire);
  while (current == nullptr || current->generation != now) {
    ConnectionPool* fresh = ConnectionPool::make();
    if (fresh == nullptr) return nullptr;
    // Another thread of this process may have made one meanwhile: then its pool is used. The
    // pool replaced here is the parent's, left as it is.
    if (pool_.compare_exchange_strong(current, fresh, std::memory_order_acq_rel)) return fresh->share;
    delete fresh;
  }
  return current->share;
}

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
  // Made now, so that a client that cannot pool fails here as before.
  if (state->share() == nullptr) return std::unexpected(Error(ErrorKind::builder, {}, "cannot create a connection pool"));
  return Client(std::move(state));
}

const ClientConfig& Client::config() const { return state_->config; }

}  // namespace kvt::http
