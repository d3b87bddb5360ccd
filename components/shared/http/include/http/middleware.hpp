#pragma once
// A client with middleware: each middleware sees every request before it is sent, may change it,
// runs the rest of the chain (the next middleware, or the transport) and may answer or fail. A
// middleware's own failure reaches the caller as a MiddlewareError carrying that error's text; a
// transport failure as the client's Error.
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "http/client.hpp"
#include "http/runtime.hpp"

namespace kvt::http {

struct MiddlewareError {
  std::string text;   // the wrapped error's display text
  std::string debug;  // its diagnostic form
  bool interrupted = false;
};

// The failure of a send through a middleware client.
struct SendError : std::variant<Error, MiddlewareError> {
  using variant::variant;
  [[nodiscard]] std::string display() const;
  [[nodiscard]] std::string debug() const;
  [[nodiscard]] bool is_interrupted() const;
};

// Where a caller gives it no meaning of its own: an Exception with its display text.
[[nodiscard]] inline result::Failure to_failure(const SendError& error) { return result::Failure::exception(error.display()); }

using SendResult = std::expected<Response, SendError>;

class Middleware;

// The rest of the chain after the middleware that holds it.
class Next {
 public:
  Next(const Client& client, std::span<const std::shared_ptr<Middleware>> rest) : client_(client), rest_(rest) {}
  [[nodiscard]] SendResult run(Runtime& rt, Request request) const;

 private:
  const Client& client_;
  std::span<const std::shared_ptr<Middleware>> rest_;
};

class Middleware {
 public:
  virtual ~Middleware() = default;
  [[nodiscard]] virtual SendResult handle(Runtime& rt, Request request, const Next& next) const = 0;
};

// Copies share the client's connection pool and the middleware objects.
class MiddlewareClient {
 public:
  MiddlewareClient(Client client, std::vector<std::shared_ptr<Middleware>> middleware)
      : client_(std::move(client)), middleware_(std::move(middleware)) {}

  [[nodiscard]] SendResult send(Runtime& rt, Request request) const {
    return Next(client_, middleware_).run(rt, std::move(request));
  }
  [[nodiscard]] const Client& client() const { return client_; }

 private:
  Client client_;
  std::vector<std::shared_ptr<Middleware>> middleware_;
};

}  // namespace kvt::http
