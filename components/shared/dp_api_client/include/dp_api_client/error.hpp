#pragma once
// The error of every data-plane request. Its display text is what Python users finally read:
//   "error in HTTP client: builder error for url (...)"   the request could not be built, or the
//                                                          answer's body could not be read;
//   "error in middleware: error sending request ..."      sending failed (connection, token provider);
//   "error in JSON reader: missing field `ports` at line 1 column 40"
//                                                          a success answer that is not the model,
//                                                          or whose media type is refused;
//   "error in IO: ..."                                     an I/O error (not raised by the requests);
//   "error in response: status code 503 Service Unavailable"
//                                                          a 400..599 answer, with its body and entity.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>

#include "dp_api_client/models/error_response.hpp"
#include "http/error.hpp"
#include "http/middleware.hpp"
#include "json/error.hpp"
#include "result/failure.hpp"

namespace kvt::dp_api_client {

struct IoError {
  std::string text;
};

// A client or server error answer.
struct ResponseContent {
  std::uint16_t status = 0;
  std::string content;                        // the whole body, as text
  std::optional<models::ErrorEntity> entity;  // empty when the body is not one JSON value
};

class DpApiError {
 public:
  enum class Kind : std::uint8_t { Http, Middleware, Json, Io, Response };
  using Cause = std::variant<http::Error, http::SendError, json::Error, IoError, ResponseContent>;

  explicit DpApiError(Cause cause) : cause_(std::move(cause)) {}

  [[nodiscard]] Kind kind() const { return static_cast<Kind>(cause_.index()); }
  [[nodiscard]] const Cause& cause() const { return cause_; }
  // The answer of a Response error, else null.
  [[nodiscard]] const ResponseContent* response() const { return std::get_if<ResponseContent>(&cause_); }
  // Whether the wait was ended by a pending signal (its Python exception is already set).
  [[nodiscard]] bool is_interrupted() const;

  [[nodiscard]] std::string display() const;

 private:
  Cause cause_;
};

// At the Python boundary: the built-in Exception carrying the display text.
[[nodiscard]] result::Failure to_failure(const DpApiError& error);

template <class T>
using Result = std::expected<T, DpApiError>;

}  // namespace kvt::dp_api_client
