#pragma once
// The Python class of an enumeration, made from its PyEnumOf table. The member names come from the
// enumeration's own name table (its EnumOf tokens, or another token list the table names) spelled
// as Python names, so that a member is listed once; an enumeration whose Python names no token
// list gives lists them itself.
//
//   template <> struct kvt::records::PyEnumOf<FailureMode> {
//     static constexpr std::string_view doc = "How model failures propagate ...";
//     static constexpr py::EnumCompare compare = py::EnumCompare::identity;
//     // members: EnumOf<FailureMode>::tokens {"continue", "fail-fast"} -> Continue, FailFast
//   };
//   template struct kvt::py::Declared<FailureMode>;   // its header: Binding<FailureMode> : Declared<FailureMode>
//
// Table entries, all optional:
//   name       the Python name (default: EnumOf<E>::name);
//   members    the Python names, in code order, where no token list gives them;
//   tokens     a token list other than EnumOf<E>::tokens (a reference to the enum's name table);
//   spelling   how a token becomes a Python name: `pascal` (default: "fail-fast" -> "FailFast",
//              "count_distinct" -> "CountDistinct") or `upper` ("head" -> "HEAD");
//   compare    py::EnumCompare (default `ordered`); `static Py_hash_t hash(E)` makes members
//              hashable where they do not compare by identity;
//   doc, module, methods(def), as PyClassOf tables.
#include <string>
#include <string_view>
#include <vector>

#include "python_binding/enum.hpp"
#include "records_declare/declare.hpp"

namespace kvt::records {

template <class E>
struct PyEnumOf;

enum class MemberSpelling : std::uint8_t { pascal, upper };

// A token as a Python member name.
inline std::string member_name_of(std::string_view token, MemberSpelling spelling) {
  std::string out;
  out.reserve(token.size());
  bool word_start = true;
  for (char c : token) {
    if (spelling == MemberSpelling::upper) {
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    } else if (c == '-' || c == '_') {
      word_start = true;
    } else {
      out += (word_start && c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      word_start = false;
    }
  }
  return out;
}

template <class E>
std::vector<std::string> py_member_names() {
  using T = PyEnumOf<E>;
  if constexpr (requires { T::members; }) {
    return {T::members.begin(), T::members.end()};
  } else {
    const auto& tokens = []() -> const auto& {
      if constexpr (requires { T::tokens; }) {
        return T::tokens;
      } else {
        return EnumOf<E>::tokens;
      }
    }();
    MemberSpelling spelling = MemberSpelling::pascal;
    if constexpr (requires { T::spelling; }) spelling = T::spelling;
    std::vector<std::string> out;
    out.reserve(tokens.size());
    for (std::string_view token : tokens) out.push_back(member_name_of(token, spelling));
    return out;
  }
}

template <class E>
py::ClassDef make_enum_class_def() {
  using T = PyEnumOf<E>;
  std::string name;
  if constexpr (requires { T::name; }) {
    name = std::string(T::name);
  } else {
    name = std::string(EnumOf<E>::name);
  }
  py::EnumCompare compare = py::EnumCompare::ordered;
  if constexpr (requires { T::compare; }) compare = T::compare;
  Py_hash_t (*hash)(E) = nullptr;
  if constexpr (requires { &T::hash; }) hash = &T::hash;
  py::ClassDef d = py::enum_class_def<E>(std::move(name), py_member_names<E>(), compare, hash);
  if constexpr (requires { T::doc; }) d.doc = std::string(T::doc);
  if constexpr (requires { T::module; }) d.module = std::string(T::module);
  if constexpr (requires { T::methods(d); }) d.methods = T::methods(d);
  return d;
}

// The binding of a declared enumeration: `Binding<E>::def()` returns `PyEnum<E>::def()`. Values
// convert to new member objects unless the binding's own `to_python` gives the class attributes
// (`py::enum_member`).
template <class E>
struct PyEnum {
  static py::ClassDef& def() {
    static py::ClassDef& def = *new py::ClassDef(make_enum_class_def<E>());
    return def;
  }
};

}  // namespace kvt::records
