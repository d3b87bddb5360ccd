// The status retry policy with an injected clock: which failures are retried, the Fibonacci delays,
// the retry cap without a time limit, and the time limit itself; and against the fake data plane,
// the number of requests a server that always fails receives.
#include "data_product/data_plane/retry_policy.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "dp_api_client/apis/discovery_v1_api.hpp"
#include "fake_server.hpp"

namespace kvt::kvt_py::data_plane {
namespace {

using dp_api_client::DpApiError;
using Clock = std::chrono::steady_clock;

// A clock that only moves when waited on (and when a test advances it).
class FakeClock final : public OperationClock {
 public:
  Clock::time_point now() override { return now_; }
  void wait(http::Runtime&, Millis duration) override {
    waits.push_back(duration.count());
    now_ += duration;
  }
  void advance(Millis d) { now_ += d; }
  std::vector<long long> waits;

 private:
  Clock::time_point now_{};
};

DpApiError response(std::uint16_t status) { return DpApiError(dp_api_client::ResponseContent{status, "", std::nullopt}); }
DpApiError connection() {
  return DpApiError(http::SendError(http::Error(http::ErrorKind::request, "http://dp.x/", "refused")));
}
DpApiError undecodable() { return DpApiError(json::Error::data("missing field `state`")); }

// Fails with `error` `failures` times, then succeeds; counts the attempts.
struct Script {
  DpApiError (*error)();
  int failures;
  int attempts = 0;
  dp_api_client::Result<int> operator()() {
    ++attempts;
    if (attempts <= failures) return std::unexpected(error());
    return 42;
  }
};

const std::vector<long long> kDelays = {500, 500, 1000, 1500, 2500, 4000, 6500, 6500, 6500, 6500};

TEST(FibonacciBackoff, DelaysStopGrowingPastTheLimitAndStopAtTheCap) {
  FibonacciBackoff capped(10);
  std::vector<long long> got;
  while (auto d = capped.next()) got.push_back(d->count());
  EXPECT_EQ(got, kDelays);
  FibonacciBackoff unlimited(std::nullopt);
  for (int i = 0; i < 50; ++i) (void)unlimited.next();
  EXPECT_EQ(unlimited.next()->count(), 6500);
}

TEST(StatusRetryPolicy, RetriedKinds) {
  struct Case {
    DpApiError error;
    bool retried;
  };
  std::vector<Case> cases;
  cases.push_back({response(500), true});
  cases.push_back({response(503), true});
  cases.push_back({response(599), true});
  cases.push_back({response(429), true});
  cases.push_back({response(404), false});
  cases.push_back({response(401), false});
  cases.push_back({response(403), false});
  cases.push_back({response(600), false});
  cases.push_back({connection(), true});
  cases.push_back({DpApiError(http::Error(http::ErrorKind::body, "u")), true});
  cases.push_back({DpApiError(dp_api_client::IoError{"disk"}), true});
  cases.push_back({undecodable(), false});
  for (const Case& c : cases) EXPECT_EQ(is_retried(c.error), c.retried) << c.error.display();
}

TEST(StatusRetryPolicy, WithoutTimeLimitAtMostTenRetries) {
  http::Runtime rt;
  FakeClock clock;
  StatusRetryPolicy policy(std::nullopt, clock);
  Script always{+[] { return response(503); }, 1000};
  auto r = policy.run(rt, always);
  ASSERT_FALSE(r);
  EXPECT_EQ(always.attempts, 11);
  EXPECT_EQ(clock.waits, kDelays);
  EXPECT_EQ(r.error().display(), "error in response: status code 503 Service Unavailable");
}

TEST(StatusRetryPolicy, SucceedsAfterTransientFailures) {
  http::Runtime rt;
  FakeClock clock;
  StatusRetryPolicy policy(std::nullopt, clock);
  Script flaky{&connection, 3};
  auto r = policy.run(rt, flaky);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, 42);
  EXPECT_EQ(clock.waits, (std::vector<long long>{500, 500, 1000}));
}

TEST(StatusRetryPolicy, ClientErrorsAreFinal) {
  http::Runtime rt;
  FakeClock clock;
  StatusRetryPolicy policy(std::nullopt, clock);
  for (auto error : {+[] { return response(404); }, &undecodable}) {
    Script once{error, 5};
    EXPECT_FALSE(policy.run(rt, once));
    EXPECT_EQ(once.attempts, 1);
  }
  EXPECT_TRUE(clock.waits.empty());
}

TEST(StatusRetryPolicy, TimeLimitEndsTheRetries) {
  http::Runtime rt;
  {
    // A limit of 0: the first failure is final.
    FakeClock clock;
    StatusRetryPolicy policy(0, clock);
    Script always{+[] { return response(503); }, 1000};
    EXPECT_FALSE(policy.run(rt, always));
    EXPECT_EQ(always.attempts, 1);
  }
  {
    // With a limit, retries go past ten and stop only once the limit has passed; the last wait
    // may end after it (the limit is tested before a wait, not during one).
    FakeClock clock;
    StatusRetryPolicy policy(60, clock);
    Script always{+[] { return response(500); }, 1000};
    EXPECT_FALSE(policy.run(rt, always));
    long long waited = 0;
    for (long long w : clock.waits) waited += w;
    EXPECT_GE(waited, 60'000);
    EXPECT_LT(waited - clock.waits.back(), 60'000);
    EXPECT_EQ(always.attempts, static_cast<int>(clock.waits.size()) + 1);
    EXPECT_GT(always.attempts, 11);
  }
  {
    // The clock is the operation's: a later request starts its backoff afresh but shares the limit.
    FakeClock clock;
    StatusRetryPolicy policy(10, clock);
    clock.advance(Millis(10'000));
    Script always{+[] { return response(500); }, 1000};
    EXPECT_FALSE(policy.run(rt, always));
    EXPECT_EQ(always.attempts, 1);
    EXPECT_FALSE(policy.past_limit());
    clock.advance(Millis(1));
    EXPECT_TRUE(policy.past_limit());
  }
}

TEST(StatusRetryPolicy, HugeLimitsDoNotOverflow) {
  http::Runtime rt;
  FakeClock clock;
  StatusRetryPolicy policy(UINT64_MAX, clock);
  clock.advance(Millis(1'000'000'000));
  Script flaky{+[] { return response(502); }, 20};
  EXPECT_TRUE(policy.run(rt, flaky));
  EXPECT_FALSE(policy.past_limit());
}

TEST(StatusRetryPolicy, AlwaysFailingDataPlaneGetsElevenRequests) {
  auto& server = http::testing::FakeServer::shared();
  server.reset();
  auto config = dp_api_client::Configuration::make_default();
  ASSERT_TRUE(config);
  config->base_path = server.url("/dp/status=503&body=busy") + "/api";
  http::Runtime rt;
  FakeClock clock;
  StatusRetryPolicy policy(std::nullopt, clock);
  auto r = policy.run(rt, [&] { return dp_api_client::discovery_v1_api::get_status(rt, *config, {}); });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(), "error in response: status code 503 Service Unavailable");
  EXPECT_EQ(server.requests().size(), 11u);
  EXPECT_EQ(clock.waits, kDelays);
}

}  // namespace
}  // namespace kvt::kvt_py::data_plane
