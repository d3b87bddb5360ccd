#pragma once
#include <curl/curl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "http/client.hpp"

namespace kvt::http {

// libcurl is initialised once per process, before the first handle.
void ensure_curl_initialised();

// How many times this process's ancestry has forked since the module was loaded: a child made by
// fork sees a number its parent never had.
[[nodiscard]] std::uint64_t fork_generation();

// The connections, name lookups and TLS sessions that the copies of one client share, in the one
// process that made them. A child made by fork must never send on, or shut down, a connection it
// inherited (a TLS close or an HTTP/2 goaway would end the parent's too), so it makes a pool of its
// own and leaves the inherited one untouched, locks included (another thread of the parent may
// have held one at the fork).
struct ConnectionPool {
  std::uint64_t generation = 0;
  CURLSH* share = nullptr;
  // One lock per kind of shared data, so that the pool stays safe for threads.
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  ConnectionPool() = default;
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;
  ~ConnectionPool() {
    if (share != nullptr) curl_share_cleanup(share);
  }

  // A new pool of this process, or null when libcurl cannot give one.
  [[nodiscard]] static ConnectionPool* make();
};

struct Client::State {
  ClientConfig config;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State();

  // The pool of the calling process, made on its first request (after a fork, the child's own);
  // null when libcurl cannot give one.
  [[nodiscard]] CURLSH* share();

 private:
  std::atomic<ConnectionPool*> pool_{nullptr};
};

}  // namespace kvt::http
