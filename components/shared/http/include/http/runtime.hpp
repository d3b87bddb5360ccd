#pragma once
// The per-call runtime: one libcurl multi handle driven on the calling thread, with timers and a
// check for pending signals at least every 100 ms (or the interval the check was set with) while
// it waits (no thread per request, no busy waiting). Build one per platform call; it is cheap.
//
// A runtime used from several threads at once is not safe; runtimes of one client are (the
// client's connection pool is locked).
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "http/client.hpp"
#include "http/request.hpp"

namespace kvt::http {

class Runtime {
 public:
  // Returns true when the wait must end (e.g. Ctrl-C: the Python exception is then already set);
  // the operation fails with ErrorKind::interrupted.
  using InterruptCheck = std::function<bool()>;

  Runtime();
  virtual ~Runtime();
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

  // Whether this runtime meets `key` for the first time: for what a call tells its user once,
  // however often the call comes upon it (a warning about one entry of a file).
  [[nodiscard]] bool first_time(std::string_view key) { return seen_.emplace(key).second; }

  // The last request of this runtime that failed in the transport (no answer came), with what the
  // transport said; none when every request got an answer.
  [[nodiscard]] const std::optional<Error>& last_transport_failure() const { return last_transport_failure_; }

 protected:
  // A stretch of a wait in which this thread only drives libcurl and the clock and touches nothing
  // of its caller's. A runtime inside a Python call lets the process's other threads run
  // meanwhile; its interrupt check, called from within, takes back what it needs.
  class Waiting {
   public:
    template <class F>
      requires(!std::is_same_v<std::remove_cv_t<F>, Waiting>)
    explicit Waiting(F& body) : body_(&body), run_([](void* b) { (*static_cast<F*>(b))(); }) {}
    void operator()() const { run_(body_); }

   private:
    void* body_;
    void (*run_)(void*);
  };
  virtual void while_waiting(Waiting wait) { wait(); }

  // libcurl's multi calls on this runtime's handle, with libcurl's result code (0 for success):
  // drive the transfers (`running` gets how many are left), and wait up to `timeout_ms` for
  // activity. A failed call ends the wait with a request error carrying libcurl's text.
  virtual int multi_perform(int& running);
  virtual int multi_poll(int timeout_ms);

 private:
  struct Transfer;
  enum class Wait { completed, interrupted, not_started, failed };
  // One request, no redirect followed.
  Result<Response> send_once(const Client& client, const Request& request);
  // Drives the transfer on this runtime's multi handle until libcurl is done with it, the
  // interrupt check ends the wait, or a multi call fails (its code kept in `failed_call_`).
  Wait wait_for(Transfer& t);
  // The request error for a failed multi call: libcurl's description of `code` as its cause.
  [[nodiscard]] static Error multi_failure(std::string url, int code);

  void* multi_;  // CURLM*
  InterruptCheck interrupt_;
  int check_interval_ms_ = 100;
  std::optional<Error> last_transport_failure_;
  int failed_call_ = 0;  // the code of the multi call that ended the last wait; 0 when none did
  std::set<std::string, std::less<>> seen_;
};

}  // namespace kvt::http
