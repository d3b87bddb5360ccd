#include "data_product/context/verify/context_sources.hpp"

#include <cerrno>
#include <cstdio>

#include "decode_errors/utf8.hpp"
#include "python_binding/os_error.hpp"

namespace kvt::core {

namespace {

constexpr std::string_view kOption = "--kvt-context";
constexpr const char* kLocalFile = ".kvt/local_context.json";

bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

}  // namespace

bool is_blank(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::optional<char32_t> cp = decode::next_code_point(text, i);
    if (!cp || !is_white_space(*cp)) return false;
  }
  return true;
}

SourceResult<std::string> context_from_env(const char* value) {
  if (value == nullptr) return std::nullopt;
  std::string_view text(value);
  if (!decode::is_utf8(text)) {
    return std::unexpected(ContextSourceError{"load_from_env(): Could not parse KVT_PY_CONTEXT as unicode."});
  }
  if (is_blank(text)) return std::nullopt;
  return std::string(text);
}

SourceResult<std::string> context_from_args(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (!arg.starts_with(kOption)) continue;
    std::string_view value;
    if (arg.size() > kOption.size() && arg[kOption.size()] == '=') {
      // --kvt-context=VALUE carries its value itself.
      value = arg.substr(kOption.size() + 1);
    } else if (i + 1 < args.size()) {
      value = args[i + 1];
    } else {
      return std::unexpected(ContextSourceError{"load_from_args(): Missing --kvt-context parameter in program args."});
    }
    if (is_blank(value)) return std::nullopt;
    return std::string(value);
  }
  return std::nullopt;
}

SourceResult<std::string> context_from_local_file() {
  auto failure = [](std::string reason) {
    return std::unexpected(
        ContextSourceError{"Could not read environment from local file .kvt/local_context.json: " + std::move(reason)});
  };
  std::FILE* file = std::fopen(kLocalFile, "rb");
  if (file == nullptr) return failure(py::os_error_text(errno));
  std::string text;
  char buffer[65536];
  for (;;) {
    std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
    text.append(buffer, n);
    if (n < sizeof buffer) break;
  }
  int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (error != 0) return failure(py::os_error_text(error));
  if (!decode::is_utf8(text)) return failure("stream did not contain valid UTF-8");
  return text;
}

}  // namespace kvt::core
