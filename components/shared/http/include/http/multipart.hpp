#pragma once
// A multipart/form-data body, sent streamed: each part is read from its buffer in memory as the
// body goes out (not copied). The boundary is chosen at random per request, and the Content-Type
// header names it.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kvt::http {

struct FormPart {
  std::string name;
  std::optional<std::string> filename;
  std::optional<std::string> content_type;
  std::variant<std::string, std::shared_ptr<const std::string>> content;
};

struct MultipartForm {
  std::vector<FormPart> parts;
};

}  // namespace kvt::http
