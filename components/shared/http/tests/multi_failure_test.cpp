// A libcurl multi call that fails ends the wait with the request error and libcurl's text, instead
// of being asked again until Ctrl-C (a transfer) or until the deadline (a sleep).
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "fake_server.hpp"
#include "http/client.hpp"
#include "http/runtime.hpp"

namespace kvt::http {
namespace {

using testing::FakeServer;

// A runtime whose chosen multi call fails from its `after`-th use on; the interrupt check stops a
// wait that would otherwise go on, so that the fault shows as a wrong error, not as a hang.
class FailingRuntime : public Runtime {
 public:
  enum class Call { perform, poll };
  FailingRuntime(Call call, int after) : call_(call), after_(after) {
    set_interrupt_check([this] { return ++checks_ > 20; }, std::chrono::milliseconds(1));
  }
  int calls = 0;

 protected:
  int multi_perform(int& running) override {
    if (call_ == Call::perform && ++calls >= after_) return CURLM_OUT_OF_MEMORY;
    return Runtime::multi_perform(running);
  }
  int multi_poll(int timeout_ms) override {
    if (call_ == Call::poll && ++calls >= after_) return CURLM_INTERNAL_ERROR;
    return Runtime::multi_poll(timeout_ms);
  }

 private:
  Call call_;
  int after_;
  int checks_ = 0;
};

TEST(MultiCallFailure, EndsTheRequestWithLibcurlsText) {
  auto& server = FakeServer::shared();
  Client client = Client::build({}).value();
  struct Case {
    FailingRuntime::Call call;
    int after;
    const char* cause;
  };
  const Case cases[] = {
      {FailingRuntime::Call::perform, 1, curl_multi_strerror(CURLM_OUT_OF_MEMORY)},
      // Once the request is under way: the answer never comes in full.
      {FailingRuntime::Call::perform, 2, curl_multi_strerror(CURLM_OUT_OF_MEMORY)},
      {FailingRuntime::Call::poll, 1, curl_multi_strerror(CURLM_INTERNAL_ERROR)},
  };
  for (const Case& k : cases) {
    FailingRuntime rt(k.call, k.after);
    std::string url = server.url("/hang?seconds=20");
    auto answer = rt.send(client, RequestBuilder("GET", url).build().value());
    ASSERT_FALSE(answer) << k.after;
    EXPECT_EQ(answer.error().kind(), ErrorKind::request) << answer.error().debug();
    EXPECT_EQ(answer.error().display(), "error sending request for url (" + url + ")");
    EXPECT_EQ(answer.error().cause(), k.cause);
    EXPECT_EQ(rt.calls, k.after) << "the failed call is not asked again";
    // The failed transfer leaves nothing behind that stops the client's next request.
    ASSERT_TRUE(Runtime().send(client, RequestBuilder("GET", server.url("/echo")).build().value()));
  }
}

TEST(MultiCallFailure, EndsTheSleep) {
  FailingRuntime rt(FailingRuntime::Call::poll, 1);
  auto slept = rt.sleep(std::chrono::hours(1));
  ASSERT_FALSE(slept);
  EXPECT_EQ(slept.error().kind(), ErrorKind::request);
  EXPECT_EQ(slept.error().cause(), curl_multi_strerror(CURLM_INTERNAL_ERROR));
  EXPECT_EQ(rt.calls, 1);
}

}  // namespace
}  // namespace kvt::http
