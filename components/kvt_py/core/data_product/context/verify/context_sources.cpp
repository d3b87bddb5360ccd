/*
 * Looks for the context text in one place per function and reports one of three outcomes: a text,
 * nothing, or an error that names the source. Blank values from the environment or the arguments
 * count as nothing, which lets a caller move on to the next source.
 */
#include "data_product/context/verify/context_sources.hpp"

#include "decode/utf8.hpp"
#include "files/whole_file.hpp"

namespace kvt::kvt_py {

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
    // Malformed UTF-8 counts as content, so such a text is not taken for blank.
    if (!cp || !is_white_space(*cp)) return false;
  }
  return true;
}

SourceResult<std::string> context_from_env(const char* value) {
  if (value == nullptr) return std::nullopt;
  std::string_view text(value);
  // Checked ahead of the blank test, so undecodable bytes give an error and are not passed on as
  // text.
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
      // The next argument is taken whole, whatever it begins with.
      value = args[i + 1];
    } else {
      return std::unexpected(ContextSourceError{"load_from_args(): Missing --kvt-context parameter in program args."});
    }
    // The first match decides: a blank value ends the scan, and later arguments are not looked at.
    if (is_blank(value)) return std::nullopt;
    return std::string(value);
  }
  return std::nullopt;
}

// Never gives "nothing": a file that cannot be read is an error, and a blank one is returned as it
// stands.
SourceResult<std::string> context_from_local_file() {
  auto text = files::read_utf8_file(kLocalFile);
  if (!text) {
    return std::unexpected(ContextSourceError{"Could not read environment from local file .kvt/local_context.json: " +
                                              files::failure_text(text.error())});
  }
  return std::move(*text);
}

}  // namespace kvt::kvt_py
