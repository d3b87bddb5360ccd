#pragma once
// The five record lists as one JSON document, walked from their heads (so in the reverse of the
// registration order): what a stub generator, or a test in Python, reads. Type functions are
// called and default texts produced on the way.
//
//   {"class_records": [...], "method_group_records": [...], "enum_records": [...],
//    "complex_enum_records": [...], "function_records": [...]}
//
// A type is {"text", "imports": [named modules, sorted], "default_module": bool}; an identity is
// 32 hex digits; an argument's "signature" is null, 0 (Plain) or 1 (WithDefault, with "default").
// "setters_are_getters" tells whether a class's setters are the very list of its getters.
#include <string>

namespace kvt::type_info {

std::string catalogue_json();

}  // namespace kvt::type_info
