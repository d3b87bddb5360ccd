#pragma once
// The annotation of one argument, member or result as a stub shows it, with the modules its text
// needs. Built on demand by the records' type functions; nothing here touches the interpreter.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>

namespace kvt::type_info {

// A module a type text needs: a named module ("builtins", "typing"), or the package's own default
// module, whose name the stub generator decides.
struct ImportRef {
  std::string module;  // empty for the default module
  bool default_module = false;

  static ImportRef named(std::string_view name) { return {std::string(name), false}; }
  static ImportRef package_default() { return {{}, true}; }
  bool operator==(const ImportRef&) const = default;
};

struct ImportRefHash {
  std::size_t operator()(const ImportRef& r) const noexcept {
    return r.default_module ? 0x9e3779b97f4a7c15ULL : std::hash<std::string>{}(r.module);
  }
};

using ImportSet = std::unordered_set<ImportRef, ImportRefHash>;

struct TypeExpression {
  std::string text;
  ImportSet imports;
};

// A described class, enumeration or complex enumeration: its bare Python name.
TypeExpression class_type(std::string_view name);
// "builtins." and the name: builtins.str, builtins.int, builtins.bool.
TypeExpression builtin_type(std::string_view name);
TypeExpression any_type();          // typing.Any
TypeExpression dict_object_type();  // dict, importing nothing
TypeExpression optional_type(TypeExpression inner);
TypeExpression sequence_type(TypeExpression inner);
TypeExpression list_type(TypeExpression inner);
TypeExpression mapping_type(TypeExpression key, TypeExpression value);
TypeExpression dict_type(TypeExpression key, TypeExpression value);
TypeExpression tuple_type(std::initializer_list<TypeExpression> elements);

}  // namespace kvt::type_info
