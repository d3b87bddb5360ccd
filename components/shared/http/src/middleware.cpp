/*
 * Runs a request through a chain of middleware that ends in Runtime::send, and gives transport and
 * middleware failures one common SendError interface.
 */
#include "http/middleware.hpp"

namespace kvt::http {

SendResult Next::run(Runtime& rt, Request request) const {
  if (rest_.empty()) {
    auto answer = rt.send(client_, std::move(request));
    if (!answer) return std::unexpected(SendError(std::move(answer.error())));
    return std::move(*answer);
  }
  // Each handler receives a Next that covers only the handlers after it, so with two handlers the
  // second one's Next is empty and sends. A handler that never runs its Next ends the chain with
  // its own result.
  return rest_.front()->handle(rt, std::move(request), Next(client_, rest_.subspan(1)));
}

std::string SendError::display() const {
  if (const auto* e = std::get_if<Error>(this)) return e->display();
  return std::get<MiddlewareError>(*this).text;
}

std::string SendError::debug() const {
  if (const auto* e = std::get_if<Error>(this)) return e->debug();
  return "Middleware(" + std::get<MiddlewareError>(*this).debug + ")";
}

bool SendError::is_interrupted() const {
  if (const auto* e = std::get_if<Error>(this)) return e->is_interrupted();
  return std::get<MiddlewareError>(*this).interrupted;
}

}  // namespace kvt::http
