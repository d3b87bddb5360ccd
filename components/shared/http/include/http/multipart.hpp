#pragma once
// A multipart/form-data body, sent streamed: parts held in memory are read from their buffer as
// the body goes out (not copied), and file parts from an open descriptor, chunk by chunk. The
// boundary is chosen at random per request, and the Content-Type header names it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kvt::http {

// An open file sent from its start; the descriptor stays the caller's and must stay open until the
// request is answered. `size` is the number of bytes sent.
struct StreamedFile {
  int fd = -1;
  std::uint64_t size = 0;
};

struct FormPart {
  std::string name;
  std::optional<std::string> filename;
  std::optional<std::string> content_type;
  std::variant<std::string, std::shared_ptr<const std::string>, StreamedFile> content;
};

struct MultipartForm {
  std::vector<FormPart> parts;
};

}  // namespace kvt::http
