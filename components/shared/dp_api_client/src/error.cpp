/*
 * Turns the one cause held by an error into a line of text, and tells whether that cause was an
 * interruption. Each cause gets its own fixed prefix, and the conversion to a general failure is
 * made from that text alone.
 */
#include "dp_api_client/error.hpp"

#include "decode/bounded_quote.hpp"
#include "http/status.hpp"

namespace kvt::dp_api_client {

// Only the two HTTP causes can report an interruption; reader, IO and status errors answer false.
bool DpApiError::is_interrupted() const {
  if (const auto* e = std::get_if<http::Error>(&cause_)) return e->is_interrupted();
  if (const auto* e = std::get_if<http::SendError>(&cause_)) return e->is_interrupted();
  return false;
}

std::string DpApiError::display() const {
  struct Visit {
    std::string operator()(const http::Error& e) const { return "error in HTTP client: " + e.display(); }
    std::string operator()(const http::SendError& e) const { return "error in middleware: " + e.display(); }
    // The reader's message may quote the answer (an unknown state's text): quoted up to the bound.
    std::string operator()(const json::Error& e) const { return "error in JSON reader: " + decode::bounded(e.display()); }
    std::string operator()(const IoError& e) const { return "error in IO: " + e.text; }
    std::string operator()(const ResponseContent& r) const {
      // Only the status is shown; the answer's content stays out of the line and has to be read
      // from the cause itself.
      return "error in response: status code " + http::status_text(r.status);
    }
  };
  return std::visit(Visit{}, cause_);
}

result::Failure to_failure(const DpApiError& error) { return result::Failure::exception(error.display()); }

}  // namespace kvt::dp_api_client
