#include "data_product/context/verify/context_sources.hpp"

#include <cerrno>
#include <cstdio>

#include "python_binding/os_error.hpp"

namespace kvt::core {

namespace {

constexpr std::string_view kOption = "--kvt-context";
constexpr const char* kLocalFile = ".kvt/local_context.json";

// Decodes one UTF-8 sequence at `i`; -1 for an invalid one.
long next_code_point(std::string_view s, std::size_t& i) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return -1;
  long cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((t & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (t & 0x3F);
  }
  static constexpr long kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

bool is_white_space(long cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

bool is_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (next_code_point(s, i) < 0) return false;
  }
  return true;
}

}  // namespace

bool is_blank(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    long cp = next_code_point(text, i);
    if (cp < 0 || !is_white_space(cp)) return false;
  }
  return true;
}

SourceResult<std::string> context_from_env(const char* value) {
  if (value == nullptr) return std::nullopt;
  std::string_view text(value);
  if (!is_utf8(text)) {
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
  if (!is_utf8(text)) return failure("stream did not contain valid UTF-8");
  return text;
}

}  // namespace kvt::core
