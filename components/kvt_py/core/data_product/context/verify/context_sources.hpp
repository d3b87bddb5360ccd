#pragma once
// Where verify_model finds the execution context when the caller passes none: the environment
// variable KVT_PY_CONTEXT, the program argument --kvt-context, the file .kvt/local_context.json.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <expected>

namespace kvt::kvt_py {

// Why a source failed; `message` is what the OSError carries.
struct ContextSourceError {
  std::string message;
};

// What one source gives: a text, nothing (try the next source), or a failure (stop the search).
template <class T>
using SourceResult = std::expected<std::optional<T>, ContextSourceError>;

// True for an empty text or one of Unicode white space alone.
bool is_blank(std::string_view text);

// The value of KVT_PY_CONTEXT, unless unset or blank.
SourceResult<std::string> context_from_env(const char* value);
// The value after the first argument that begins with --kvt-context (or after its "=").
SourceResult<std::string> context_from_args(const std::vector<std::string>& args);
// The whole file .kvt/local_context.json of the working directory.
SourceResult<std::string> context_from_local_file();

}  // namespace kvt::kvt_py
