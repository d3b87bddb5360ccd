#pragma once
// The retry rule of the status and promise checks: one data-plane request is sent again after a
// transient failure, with Fibonacci delays (0.5, 0.5, 1, 1.5, 2.5, 4, 6.5 s, then 6.5 s), at most 10
// retries when the caller set no time limit, and never once the operation's time limit has passed.
// The clock is injectable, so that the rule can be checked without waiting.
#include <chrono>
#include <cstdint>
#include <optional>

#include "dp_api_client/error.hpp"
#include "http/runtime.hpp"

namespace kvt::kvt_py::data_plane {

using Millis = std::chrono::milliseconds;

// Time as the operations see it: a monotonic reading and a wait on the call's runtime.
class OperationClock {
 public:
  virtual ~OperationClock() = default;
  [[nodiscard]] virtual std::chrono::steady_clock::time_point now() = 0;
  virtual void wait(http::Runtime& rt, Millis duration) = 0;
};

class SteadyClock final : public OperationClock {
 public:
  std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
  void wait(http::Runtime& rt, Millis duration) override { (void)rt.sleep(duration); }
};

// Delays that grow as the Fibonacci numbers until one reaches the growth limit, then stay there.
class FibonacciBackoff {
 public:
  explicit FibonacciBackoff(std::optional<std::uint32_t> max_retries) : max_retries_(max_retries) {}

  // The next delay, or none once the retry limit is reached.
  std::optional<Millis> next() {
    if (max_retries_ && retries_ >= *max_retries_) return std::nullopt;
    ++retries_;
    if (current_ == 0) {
      current_ = kFirst;
      return Millis(current_);
    }
    if (current_ < kGrowthLimit) {
      std::int64_t before = current_;
      if (previous_ != 0) current_ = previous_ > INT64_MAX - current_ ? INT64_MAX : current_ + previous_;
      previous_ = before;
    }
    return Millis(current_);
  }

 private:
  // Milliseconds; 0 stands for "none yet" (no delay is ever 0).
  static constexpr std::int64_t kFirst = 500;
  static constexpr std::int64_t kGrowthLimit = 6000;

  std::optional<std::uint32_t> max_retries_;
  std::uint32_t retries_ = 0;
  std::int64_t current_ = 0;
  std::int64_t previous_ = 0;
};

// Connection and server trouble is worth another try; an answer that says the request itself is
// wrong (4xx other than 429) or a body that does not read is not.
[[nodiscard]] inline bool is_retried(const dp_api_client::DpApiError& error) {
  using Kind = dp_api_client::DpApiError::Kind;
  switch (error.kind()) {
    case Kind::Http:
    case Kind::Middleware:
    case Kind::Io:
      return true;
    case Kind::Json:
      return false;
    case Kind::Response: {
      std::uint16_t status = error.response()->status;
      return status == 429 || (status >= 500 && status <= 599);
    }
  }
  return false;
}

class StatusRetryPolicy {
 public:
  static constexpr std::uint64_t kDefaultTimeoutSecs = 300;
  static constexpr std::uint32_t kDefaultMaxRetries = 10;

  // Starts the operation's clock: every request of the operation is measured against this start.
  StatusRetryPolicy(std::optional<std::uint64_t> timeout_secs, OperationClock& clock)
      : timeout_secs_(timeout_secs.value_or(kDefaultTimeoutSecs)),
        max_retries_(timeout_secs ? std::nullopt : std::optional<std::uint32_t>(kDefaultMaxRetries)),
        clock_(clock),
        start_(clock.now()) {}

  // Whether more than the time limit has passed since the start (the promise check's end test).
  [[nodiscard]] bool past_limit() { return elapsed_nanos() > limit_nanos(); }

  // Sends `send()` (a dp_api_client::Result) until it succeeds or gives up; each request starts
  // its own backoff. The error of the last attempt is the result.
  template <class Send>
  auto run(http::Runtime& rt, Send&& send) -> decltype(send()) {
    FibonacciBackoff backoff(max_retries_);
    while (true) {
      auto result = send();
      if (result) return result;
      if (result.error().is_interrupted()) return result;
      // The limit is tested after a failure and before a wait, never during one.
      if (elapsed_nanos() >= limit_nanos()) return result;
      if (!is_retried(result.error())) return result;
      std::optional<Millis> delay = backoff.next();
      if (!delay) return result;
      clock_.wait(rt, *delay);
    }
  }

  [[nodiscard]] OperationClock& clock() { return clock_; }

 private:
  // Nanoseconds fit 292 years; a longer limit is no limit.
  [[nodiscard]] std::uint64_t limit_nanos() const {
    constexpr std::uint64_t kMaxSecs = static_cast<std::uint64_t>(INT64_MAX) / 1'000'000'000;
    return timeout_secs_ > kMaxSecs ? UINT64_MAX : timeout_secs_ * 1'000'000'000;
  }
  [[nodiscard]] std::uint64_t elapsed_nanos() {
    auto d = clock_.now() - start_;
    return d.count() < 0 ? 0 : static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
  }

  std::uint64_t timeout_secs_;
  std::optional<std::uint32_t> max_retries_;
  OperationClock& clock_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace kvt::kvt_py::data_plane
