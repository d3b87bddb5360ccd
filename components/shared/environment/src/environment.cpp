/*
 * Reads variables through getenv or by walking the process's environment block, and drops text
 * that is not UTF-8.
 */
#include "environment/environment.hpp"

#include <cstdlib>

#include "decode/utf8.hpp"

extern char** environ;

namespace kvt::environment {

std::optional<std::string> var(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  std::string_view v(value);
  if (!decode::is_utf8(v)) return std::nullopt;
  return std::string(v);
}

std::map<std::string, std::string, std::less<>> snapshot() {
  std::map<std::string, std::string, std::less<>> out;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string_view entry(*e);
    // Splits at the first equals sign, so a value may contain more of them.
    std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view name = entry.substr(0, eq), value = entry.substr(eq + 1);
    if (!decode::is_utf8(name) || !decode::is_utf8(value)) continue;
    // Keeps the first entry if a name occurs twice.
    out.emplace(name, value);
  }
  return out;
}

}  // namespace kvt::environment
