// nested_to_flat and nested_to_flat_json: the one shared flatten, so that the flat payload has a
// single producer.
#include "python_binding/function.hpp"
#include "semantic_registry/python.hpp"

namespace kvt::semantic_registry {

namespace {

// The `json` argument is read as UTF-8 without a copy. A str from Python is valid UTF-8 (lone
// surrogates fail at the conversion with the interpreter's UnicodeEncodeError), hence `trusted`.
py::Result<FlatRegistry> nested_to_flat(std::string_view text) {
  return result::map_error(nested_json_to_flat(text, json::Utf8::trusted), invalid_registry);
}

py::Result<std::string> nested_to_flat_json(std::string_view text) {
  return result::map_error(nested_json_to_flat_json(text, json::Utf8::trusted), invalid_registry);
}

}  // namespace

PyMethodDef& nested_to_flat_def() {
  return py::function<
      "nested_to_flat", &nested_to_flat,
      "Parse a NESTED-shape registry JSON string and return the FLAT wire payload\n"
      "(`flat::FlatRegistry`). This is THE shared flatten: Python calls it instead of\n"
      "re-implementing `nested_to_flat`, so the kernel→pod wire contract has exactly\n"
      "one producer. Equivalent to\n"
      "`FlatRegistry::from_nested(&SemanticRegistry::deserialize(json)?)`.">(py::arg("json"));
}

PyMethodDef& nested_to_flat_json_def() {
  return py::function<
      "nested_to_flat_json", &nested_to_flat_json,
      "Same flatten as [`nested_to_flat`], but returns the FLAT payload as a JSON\n"
      "STRING (the `registry_payload()` wire shape) rather than a `FlatRegistry`\n"
      "object. This is the form `registry` consumes: Python does\n"
      "`json.loads(nested_to_flat_json(...))` and gets the exact `from_dict` dict\n"
      "with ZERO enum translation — the enum→wire-string mapping lives once, here in the\n"
      "extension, so a new `Aggregation`/`Cardinality` variant can never desync a\n"
      "hand-maintained Python map (there is none).">(py::arg("json"));
}

}  // namespace kvt::semantic_registry
