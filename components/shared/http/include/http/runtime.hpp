#pragma once
// The per-call runtime: one libcurl multi handle driven on the calling thread, with timers and a
// check for pending signals at least every 100 ms (or the interval the check was set with) while
// it waits (no thread per request, no busy waiting). Build one per platform call; it is cheap.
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

  void set_interrupt_check(InterruptCheck check, std::chrono::milliseconds interval = std::chrono::milliseconds(100)) {
    interrupt_ = std::move(check);
    check_interval_ms_ = static_cast<int>(interval.count() > 0 ? interval.count() : 1);
  }

  // Sends the request with the client's settings and waits for the whole answer. Error statuses
  // are answers, not errors.
  [[nodiscard]] Result<Response> send(const Client& client, Request request);

  // Waits for `duration`, checking for signals meanwhile.
  [[nodiscard]] Result<void> sleep(std::chrono::milliseconds duration);

  // Asks the interrupt check now: for work of the call done between the runtime's waits (packing a
  // bundle), which must end at Ctrl-C just as a wait does.
  [[nodiscard]] bool interrupted();

 private:
  struct Transfer;
  enum class Wait { completed, interrupted, not_started };
  // One request, no redirect followed.
  Result<Response> send_once(const Client& client, const Request& request);
  // Drives the transfer on this runtime's multi handle until libcurl is done with it or the
  // interrupt check ends the wait.
  Wait wait_for(Transfer& t);

  void* multi_;  // CURLM*
  InterruptCheck interrupt_;
  int check_interval_ms_ = 100;
};

}  // namespace kvt::http
