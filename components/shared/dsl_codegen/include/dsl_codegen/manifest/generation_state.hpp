#pragma once
// What one generation of a DSL module collects as it walks the manifest: the names to import from
// each module, whether `Field` and `SamplingMethod` are needed, and the variable of each model the
// DSL refers to.
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dsl_codegen/ast/syntax.hpp"
#include "result/failure.hpp"

namespace kvt::dsl_codegen {

// Insertion-ordered texts, each held once.
class NameList {
 public:
  void push(std::string_view name) {
    if (seen_.insert(std::string(name)).second) names_.emplace_back(name);
  }
  bool contains(std::string_view name) const { return seen_.contains(std::string(name)); }
  const std::vector<std::string>& names() const { return names_; }
  bool empty() const { return names_.empty(); }

 private:
  std::vector<std::string> names_;
  std::unordered_set<std::string> seen_;
};

// Why a manifest cannot be turned into a module; the caller raises it as a ValueError.
struct GenerationError {
  std::string message;
};
// At the Python boundary: a ValueError (the bad input is the caller's argument).
inline result::Failure to_failure(GenerationError error) { return result::Failure::value_error(std::move(error.message)); }
template <class T>
using Generated = std::expected<T, GenerationError>;

// Writes one warning line to standard error (the process's file descriptor, not Python's
// `sys.stderr`), at once.
void warn_on_stderr(std::string_view line);
// A name as a warning quotes it: in double quotes, with `"` and `\` escaped by a backslash, line
// break, carriage return, tab and NUL as \n, \r, \t, \0, other unprintable characters as \u{hex}.
std::string quoted_for_warning(std::string_view text);

struct GenerationState {
  NameList spec_imports;
  NameList data_type_imports;
  NameList validation_imports;
  bool uses_field = false;
  bool uses_sampling = false;
  NameList model_refs;
  std::unordered_map<std::string, std::string> model_variables;
  // Names a model variable may not take: every name the module may import, so that no model
  // rebinds one, and the variables given so far.
  std::unordered_set<std::string> variables_in_use;
  std::function<void(std::string_view)> warn = warn_on_stderr;

  GenerationState();
};

// The base variable name of a model: every character other than an ASCII letter or digit becomes
// "_", a leading digit gets "_" in front, and "_model" is appended.
std::string model_variable_name(std::string_view model_name);
// Gives each model of `model_refs`, in order, its variable: the base name, or the base name with
// "_2", "_3", ... when that is taken.
void assign_model_variables(GenerationState& state);
// The variable recorded for a model, or the base name of one that is not recorded.
std::string lookup_model_variable(const GenerationState& state, std::string_view model_name);
// That variable as a bare name in an expression.
ast::Expr model_variable_expr(const GenerationState& state, std::string_view model_name);

}  // namespace kvt::dsl_codegen
