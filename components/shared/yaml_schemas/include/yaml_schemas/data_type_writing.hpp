#pragma once
// The written form of a data type, once for every target (YAML text, Python dict, JSON value), on
// the sinks of model_writing.hpp, which also offer null(). A primitive type is its name; a complex
// type is a one-entry map {variant key: body} whose body entries always come in this order and
// are always all written: a timestamp writes "unit" then "timezone" (null when absent). Nested
// fields go through write_field_like, whose "data-type" comes back here.
#include <variant>

#include "yaml_schemas/model_writing.hpp"

namespace kvt::yaml_schemas::writing {

template <class S>
bool write_data_type(S& s, const DataType& type);

template <class S>
bool write_data_type_body(S& s, const ComplexType& type) {
  using CT = ComplexType;
  return std::visit(
      [&](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, CT::FixedBinary>) {
          return s.begin_map(1) && s.key("length") && s.unsigned_integer(x.length) && s.end_map();
        } else if constexpr (std::is_same_v<T, CT::Timestamp>) {
          return s.begin_map(2) && s.key("unit") && s.text(name_of(x.unit)) && s.key("timezone") &&
                 (x.timezone ? s.text(*x.timezone) : s.null()) && s.end_map();
        } else if constexpr (std::is_same_v<T, CT::Duration> || std::is_same_v<T, CT::Time32> ||
                             std::is_same_v<T, CT::Time64>) {
          return s.begin_map(1) && s.key("unit") && s.text(name_of(x.unit)) && s.end_map();
        } else if constexpr (std::is_same_v<T, CT::Struct>) {
          if (!s.begin_map(1) || !s.key("fields") || !s.begin_seq(x.fields.size())) return false;
          for (const Field& f : x.fields)
            if (!write_field_like(s, f)) return false;
          return s.end_seq() && s.end_map();
        } else if constexpr (std::is_same_v<T, CT::Decimal128>) {
          return s.begin_map(2) && s.key("precision") && s.unsigned_integer(x.precision) && s.key("scale") &&
                 s.unsigned_integer(x.scale) && s.end_map();
        } else if constexpr (std::is_same_v<T, CT::Map>) {
          return s.begin_map(2) && s.key("key-type") && write_field_like(s, *x.key_type) && s.key("value-type") &&
                 write_field_like(s, *x.value_type) && s.end_map();
        } else if constexpr (std::is_same_v<T, CT::Dictionary>) {
          return s.begin_map(2) && s.key("key-type") && write_data_type(s, *x.key_type) && s.key("value-type") &&
                 write_data_type(s, *x.value_type) && s.end_map();
        } else if constexpr (std::is_same_v<T, CT::VectorEmbeddings>) {
          return s.begin_map(1) && s.key("dimensions") && s.unsigned_integer(x.dimensions) && s.end_map();
        } else {  // the four list-like variants
          return s.begin_map(1) && s.key("value-type") && write_field_like(s, *x.value_type) && s.end_map();
        }
      },
      type.value);
}

template <class S>
bool write_data_type(S& s, const DataType& type) {
  if (const PrimitiveType* p = type.primitive()) return s.text(name_of(*p));
  const ComplexType& complex = *type.complex();
  return s.begin_map(1) && s.key(key_of(complex)) && write_data_type_body(s, complex) && s.end_map();
}

}  // namespace kvt::yaml_schemas::writing
