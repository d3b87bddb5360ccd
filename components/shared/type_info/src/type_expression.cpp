/*
 * Builds Python type expressions as text together with the set of modules that text needs. Leaf
 * functions give a name and its import, and the generic ones put the texts of their arguments
 * between brackets and unite the import sets. Nested calls thus carry every import up to the
 * outermost expression.
 */
#include "type_info/type_expression.hpp"

namespace kvt::type_info {

namespace {

constexpr std::string_view kBuiltins = "builtins";
constexpr std::string_view kTyping = "typing";

// `prefix[inner]`: the inner text inserted as it is, its imports taken over whole, then `module`.
TypeExpression wrap(std::string_view prefix, TypeExpression inner, std::string_view module) {
  TypeExpression out;
  // The 2 is for the brackets.
  out.text.reserve(prefix.size() + inner.text.size() + 2);
  out.text.append(prefix).append("[").append(inner.text).append("]");
  out.imports = std::move(inner.imports);
  out.imports.insert(ImportRef::named(module));
  return out;
}

// The two-argument counterpart of wrap: keys "builtins.str" and values "Attribute" under
// "builtins.dict" give "builtins.dict[builtins.str, Attribute]".
TypeExpression pair_of(std::string_view prefix, TypeExpression key, TypeExpression value, std::string_view module) {
  TypeExpression out;
  out.text.append(prefix).append("[").append(key.text).append(", ").append(value.text).append("]");
  out.imports = std::move(key.imports);
  // Moves over only the imports not yet present; duplicates stay behind in value, which is a local
  // copy and is dropped.
  out.imports.merge(value.imports);
  out.imports.insert(ImportRef::named(module));
  return out;
}

}  // namespace

// The name stays unqualified, so it is the default-module import that tells where it comes from.
TypeExpression class_type(std::string_view name) { return {std::string(name), {ImportRef::package_default()}}; }

TypeExpression builtin_type(std::string_view name) {
  return {std::string(kBuiltins) + "." + std::string(name), {ImportRef::named(kBuiltins)}};
}

TypeExpression any_type() { return {"typing.Any", {ImportRef::named(kTyping)}}; }

// A bare "dict" has no module prefix, hence the empty import set.
TypeExpression dict_object_type() { return {"dict", {}}; }

TypeExpression optional_type(TypeExpression inner) { return wrap("typing.Optional", std::move(inner), kTyping); }

TypeExpression sequence_type(TypeExpression inner) { return wrap("typing.Sequence", std::move(inner), kTyping); }

TypeExpression list_type(TypeExpression inner) { return wrap("builtins.list", std::move(inner), kBuiltins); }

TypeExpression mapping_type(TypeExpression key, TypeExpression value) {
  return pair_of("typing.Mapping", std::move(key), std::move(value), kTyping);
}

TypeExpression dict_type(TypeExpression key, TypeExpression value) {
  return pair_of("builtins.dict", std::move(key), std::move(value), kBuiltins);
}

TypeExpression tuple_type(std::initializer_list<TypeExpression> elements) {
  TypeExpression out;
  out.text = "tuple[";
  bool first = true;
  for (const TypeExpression& e : elements) {
    if (!first) out.text += ", ";
    first = false;
    out.text += e.text;
    // Copied rather than moved, because the elements of an initializer_list are const. The bare
    // "tuple" adds no import of its own.
    out.imports.insert(e.imports.begin(), e.imports.end());
  }
  out.text += "]";
  return out;
}

}  // namespace kvt::type_info
