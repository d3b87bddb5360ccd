#pragma once
// Starts the fake platform server (or the forward proxy) of testing/ on a free loopback port for
// the lifetime of the object. The child follows the test process: it stops when we go away.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <optional>
#include <utility>
#include <vector>

namespace kvt::http::testing {

// One request as the fake server received it.
struct SeenRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first value of a header (any letter case), or none.
  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
};

class FakeServer {
 public:
  // `script` is a file name under testing/ ("fake_platform.py", "fake_proxy.py").
  explicit FakeServer(std::string_view script = "fake_platform.py", std::vector<std::string> args = {});
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  // One platform server per test program, started on first use.
  [[nodiscard]] static FakeServer& shared();

  [[nodiscard]] std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  [[nodiscard]] std::string url(std::string_view path = "") const;

  // What the server saw: the JSON list of requests, the count of accepted connections.
  [[nodiscard]] std::string log() const;
  [[nodiscard]] std::vector<SeenRequest> requests() const;
  [[nodiscard]] int connections() const;
  void reset() const;

  // The directory of the scripts and test files.
  [[nodiscard]] static std::string directory();

 private:
  [[nodiscard]] std::string get(std::string_view path) const;
  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  std::uint16_t port_ = 0;
  std::string scheme_ = "http";
};

}  // namespace kvt::http::testing
