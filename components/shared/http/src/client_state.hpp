#pragma once
#include <curl/curl.h>

#include <array>
#include <mutex>

#include "http/client.hpp"

namespace kvt::http {

// libcurl is initialised once per process, before the first handle.
void ensure_curl_initialised();

struct Client::State {
  ClientConfig config;
  CURLSH* share = nullptr;
  // One lock per kind of shared data, so that clients used from several threads stay safe.
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (share != nullptr) curl_share_cleanup(share);
  }
};

}  // namespace kvt::http
