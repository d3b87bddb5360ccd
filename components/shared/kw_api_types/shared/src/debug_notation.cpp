// The debug notation of GraphQL errors and JSON values, as users read it inside
// "GraphQL operation returned errors: [...]".
#include "kw_api_types/shared/graphql.hpp"

#include "decode/messages.hpp"

namespace kvt::kw_api_types {

namespace {

// Declared ahead because value() and object() call each other, one level of recursion for each
// level of nesting in the JSON.
void value(std::string& out, const json::Value& v);

// Writes the braces without a type word: value() puts "Object " in front for a nested object,
// while an error's extensions use this form directly. Extensions of {"a":{}} therefore print as
// {"a": Object {}}.
void object(std::string& out, const json::Object& o) {
  out.push_back('{');
  bool first = true;
  for (const auto& m : o) {
    if (!first) out.append(", ");
    first = false;
    out += decode::debug_quoted(m.key);
    out.append(": ");
    value(out, m.value);
  }
  out.push_back('}');
}

void value(std::string& out, const json::Value& v) {
  if (v.is_null()) {
    out.append("Null");
  } else if (const bool* b = v.as_bool()) {
    out.append(*b ? "Bool(true)" : "Bool(false)");
  } else if (v.is_number()) {
    out.append("Number(");
    // The JSON writer supplies the digits, so an integer and a fraction keep their own forms: 1
    // gives Number(1) and 1.5 gives Number(1.5).
    json::append_text(out, v);
    out.push_back(')');
  } else if (const json::String* s = v.as_string()) {
    out.append("String(");
    out += decode::debug_quoted(*s);
    out.push_back(')');
  } else if (const json::Array* a = v.as_array()) {
    out.append("Array [");
    for (std::size_t i = 0; i < a->size(); ++i) {
      if (i != 0) out.append(", ");
      value(out, (*a)[i]);
    }
    out.push_back(']');
  } else if (const json::Object* o = v.as_object()) {
    out.append("Object ");
    object(out, *o);
  }
}

void error(std::string& out, const GraphqlError& e) {
  out.append("Error { message: ");
  out += decode::debug_quoted(e.message);
  out.append(", locations: ");
  // An absent list prints None and a present but empty one prints Some([]), so the two stay
  // distinguishable; path below follows the same rule.
  if (e.locations) {
    out.append("Some([");
    for (std::size_t i = 0; i < e.locations->size(); ++i) {
      if (i != 0) out.append(", ");
      const auto& l = (*e.locations)[i];
      out.append("Location { line: " + std::to_string(l.line) + ", column: " + std::to_string(l.column) + " }");
    }
    out.append("])");
  } else {
    out.append("None");
  }
  out.append(", path: ");
  if (e.path) {
    out.append("Some([");
    for (std::size_t i = 0; i < e.path->size(); ++i) {
      if (i != 0) out.append(", ");
      const auto& p = (*e.path)[i];
      if (const auto* key = std::get_if<std::string>(&p)) {
        out.append("Key(");
        out += decode::debug_quoted(*key);
      } else {
        // Leaves the parenthesis open, as the Key branch does; the push_back after the branches
        // closes both.
        out.append("Index(" + std::to_string(std::get<std::int32_t>(p)));
      }
      out.push_back(')');
    }
    out.append("])");
  } else {
    out.append("None");
  }
  out.append(", extensions: ");
  if (e.extensions) {
    out.append("Some(");
    object(out, *e.extensions);
    out.push_back(')');
  } else {
    out.append("None");
  }
  out.append(" }");
}

}  // namespace

// Appends without clearing, so a caller can put its own prefix in out first. An empty vector gives
// "[]".
void append_debug(std::string& out, const std::vector<GraphqlError>& errors) {
  out.push_back('[');
  for (std::size_t i = 0; i < errors.size(); ++i) {
    if (i != 0) out.append(", ");
    error(out, errors[i]);
  }
  out.push_back(']');
}

}  // namespace kvt::kw_api_types
