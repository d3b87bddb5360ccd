/*
 * Renders parameter lists as signature text and keeps the process-wide table that pairs method
 * definitions with their signature types.
 */
#include "python_binding/function.hpp"

namespace kvt::python_binding {

std::string parameter_list(std::initializer_list<Arg> args) {
  std::string out = "(";
  bool keyword_only = false;
  bool first = true;
  for (const Arg& a : args) {
    if (!first) out += ", ";
    first = false;
    // The bare star goes in once, before the first keyword-only parameter: a, then keyword-only b
    // and c=1, gives "(a, *, b, c=1)".
    if (a.keyword_only && !keyword_only) {
      keyword_only = true;
      out += "*, ";
    }
    out.append(a.name);
    if (!a.default_text.empty()) {
      out += '=';
      out.append(a.default_text);
    }
  }
  out += ')';
  return out;
}

PythonError no_default_value() { return panic("a parameter without a default value was declared with a default"); }

std::vector<std::pair<const PyMethodDef*, SignatureTypesFn>>& function_types() {
  static std::vector<std::pair<const PyMethodDef*, SignatureTypesFn>> all;
  return all;
}

}  // namespace kvt::python_binding
