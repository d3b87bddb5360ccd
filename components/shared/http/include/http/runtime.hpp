#pragma once
// The per-call runtime: one libcurl multi handle driven on the calling thread, with timers and a
// check for pending signals at least every 100 ms while it waits (no thread per request, no busy
// waiting). Build one per platform call; it is cheap.
#include <chrono>
#include <functional>

#include "http/client.hpp"
#include "http/request.hpp"

namespace kvt::http {

class Runtime {
 public:
  // Returns true when the wait must end (e.g. Ctrl-C: the Python exception is then already set);
  // the operation fails with ErrorKind::interrupted.
  using InterruptCheck = std::function<bool()>;

  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  void set_interrupt_check(InterruptCheck check) { interrupt_ = std::move(check); }

  // Sends the request with the client's settings and waits for the whole answer. Error statuses
  // are answers, not errors.
  [[nodiscard]] Result<Response> send(const Client& client, Request request);

  // Waits for `duration`, checking for signals meanwhile.
  [[nodiscard]] Result<void> sleep(std::chrono::milliseconds duration);

 private:
  struct Transfer;
  Result<Response> send_once(const Client& client, const Request& request);
  bool interrupted();

  void* multi_;  // CURLM*
  InterruptCheck interrupt_;
};

}  // namespace kvt::http
