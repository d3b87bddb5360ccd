#pragma once
// Interface-description records: constant data describing the package's Python surface (classes,
// their method blocks, enumerations, complex enumerations and module functions) for a generator
// of .pyi stubs. The module never reads them; each record is linked into its kind's list when the
// image is loaded (record_lists.hpp). Texts are views of constant storage, an empty text has
// length zero; lists are views of constant arrays.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "type_info/default_text.hpp"
#include "type_info/type_expression.hpp"

namespace kvt::type_info {

// 128 bits unique to one described native type; a class and its method block share it.
struct TypeIdentity {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  bool operator==(const TypeIdentity&) const = default;
};

using IdentityFunction = TypeIdentity (*)();
// Builds a new expression on every call; the caller owns it.
using TypeFunction = TypeExpression (*)();

struct MemberRecord {
  std::string_view name;
  TypeFunction type;  // result form
  std::string_view doc;
  const void* trailing = nullptr;  // unused by every record
};

// A base-class entry; no record has one.
struct BaseRecord {
  IdentityFunction identity;
};

struct ClassRecord {
  IdentityFunction identity;
  std::string_view name;
  std::optional<std::string_view> module;
  std::string_view doc;
  std::span<const MemberRecord> getters;
  // Either empty or the getters list itself: every member of such a class is writable.
  std::span<const MemberRecord> setters;
  std::span<const BaseRecord> bases;
  std::uint32_t options = 0;
};

enum class MethodKind : std::uint8_t { Instance = 0, Static = 1, Constructor = 3 };

enum class SignatureKind : std::uint8_t { Plain = 0, WithDefault = 1 };

struct ArgumentSignature {
  SignatureKind kind = SignatureKind::Plain;
  DefaultTextCell* default_text = nullptr;  // set exactly for WithDefault
};

struct ArgumentRecord {
  // Absent when the callable declares no explicit signature; then no argument has a default.
  std::optional<ArgumentSignature> signature;
  std::string_view name;
  TypeFunction type;  // argument form
};

struct MethodRecord {
  std::string_view name;  // "__new__" for a constructor
  std::span<const ArgumentRecord> arguments;
  TypeFunction return_type;
  std::string_view doc;
  MethodKind kind = MethodKind::Instance;
  std::uint8_t flags[3] = {0, 0, 0};
};

struct MethodGroupRecord {
  IdentityFunction owner;
  std::span<const MemberRecord> class_attributes;
  std::span<const MemberRecord> getters;
  std::span<const MemberRecord> setters;
  std::span<const MethodRecord> methods;
};

struct EnumVariant {
  std::string_view name;
  std::string_view doc;
};

struct EnumRecord {
  IdentityFunction identity;
  std::string_view name;
  std::optional<std::string_view> module;
  std::string_view doc;
  std::span<const EnumVariant> variants;
  std::uint32_t options = 0;
};

enum class VariantForm : std::uint8_t { TupleVariant = 1, StructVariant = 2 };

struct VariantRecord {
  std::string_view name;
  std::string_view doc;
  std::span<const MemberRecord> fields;  // result form; a tuple variant's one field is `_0`
  const VariantForm* form;
  std::span<const ArgumentRecord> constructor_arguments;  // the fields again, argument form
  std::optional<std::string_view> module;
};

struct ComplexEnumRecord {
  IdentityFunction identity;
  std::string_view name;
  std::optional<std::string_view> module;
  std::string_view doc;
  std::span<const VariantRecord> variants;
  std::uint32_t options = 0;
};

struct FunctionRecord {
  std::string_view name;
  std::span<const ArgumentRecord> arguments;
  TypeFunction return_type;
  std::string_view doc;
  std::optional<std::string_view> module;
};

}  // namespace kvt::type_info
