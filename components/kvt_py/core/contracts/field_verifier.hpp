#pragma once
// Simple checks on the values of one field of a model, and the SodaCL checks they stand for.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "python_binding/union.hpp"

namespace kvt::kvt_py::contracts {

enum class Comparison : std::uint8_t { GreaterThan, GreaterThanOrEqualTo, LessThan, LessThanOrEqualTo, EqualTo };

// The field's value compared with a bound.
struct Compare {
  Comparison op = Comparison::GreaterThan;
  std::int32_t bound = 0;
};

// The field's value matches a regular expression (kept as text; the checking tool compiles it).
struct MatchRegex {
  std::string pattern;
};

struct FieldVerifier : std::variant<Compare, MatchRegex> {
  using variant::variant;
};

// A SodaCL check: a line such as "amount > 0", or, for a regular expression, a one-entry mapping
// `key` -> {"valid regex": pattern}.
struct RegexCheck {
  // The key of the pattern inside the check's mapping, in the YAML and in the Python form alike.
  static constexpr std::string_view kPatternKey = "valid regex";
  std::string key;  // "invalid_count(<field>) = 0"
  std::string pattern;
};
using SodaClCheck = std::variant<std::string, RegexCheck>;

SodaClCheck to_sodacl(const FieldVerifier& verifier, std::string_view field_name);

}  // namespace kvt::kvt_py::contracts

template <>
struct kvt::py::Binding<kvt::kvt_py::contracts::FieldVerifier> : kvt::py::DeclaredUnion<kvt::kvt_py::contracts::FieldVerifier> {};
extern template struct kvt::py::DeclaredUnion<kvt::kvt_py::contracts::FieldVerifier>;

namespace kvt::kvt_py::contracts {
// The module function field_verifiers_to_sodacl_yaml(model_name, field_verifiers).
PyMethodDef& field_verifiers_to_sodacl_yaml_def();
}  // namespace kvt::kvt_py::contracts
