#pragma once
// Variant classes of the schema's tagged unions that hold one value (`_0`): a constructor taking
// the payload's class, a read-only `_0` returning a new object made from a copy, length 1 and
// item 0. The union U derives from std::variant; I is the alternative the class stands for.
#include "result/try.hpp"
#include <utility>

#include "python_binding/function.hpp"
#include "python_binding/union.hpp"

namespace kvt::python_binding {

template <class U, std::size_t I>
using NewtypePayload = std::variant_alternative_t<I, typename U::variant>;

template <class U, std::size_t I>
Result<U> make_newtype_variant(NewtypePayload<U, I> payload) {
  return U(std::in_place_index<I>, std::move(payload));
}

template <class U, std::size_t I>
Result<Ref> newtype_variant_payload(const U& value) {
  // Only an instance of the variant's own class reaches `_0`, so the alternative always matches.
  return Convert<NewtypePayload<U, I>>::to_python(std::get<I>(value));
}

// The definition of the variant class `name` of U for alternative I; `Self` returns it.
template <class U, std::size_t I, ClassDef& (*Self)()>
ClassDef newtype_variant_def(const char* name) {
  ClassDef d = variant_def<U>(name, {"_0"});
  d.text_signature = "(_0)";
  d.constructor = &typed_constructor<U, &make_newtype_variant<U, I>, Self>;
  add_tuple_variant_members<U, &newtype_variant_payload<U, I>>(d);
  return d;
}

}  // namespace kvt::python_binding
