/*
 * Turns one field check into its SodaCL form, either a text line or a key with a pattern. A bound
 * of 5 with GreaterThanOrEqualTo on `age` gives `age >= 5`.
 */
#include "contracts/field_verifier.hpp"

namespace kvt::kvt_py::contracts {

namespace {

std::string_view operator_text(Comparison op) {
  switch (op) {
    case Comparison::GreaterThan: return ">";
    case Comparison::GreaterThanOrEqualTo: return ">=";
    case Comparison::LessThan: return "<";
    case Comparison::LessThanOrEqualTo: return "<=";
    case Comparison::EqualTo: return "=";
  }
  // Reached only by a value outside the five enumerators.
  return "";
}

}  // namespace

SodaClCheck to_sodacl(const FieldVerifier& verifier, std::string_view field_name) {
  if (const auto* compare = std::get_if<Compare>(&verifier)) {
    std::string line(field_name);
    line += ' ';
    line += operator_text(compare->op);
    line += ' ';
    line += std::to_string(compare->bound);
    return line;
  }
  // For a field `email` the key becomes `invalid_count(email) = 0`.
  const auto& regex = std::get<MatchRegex>(verifier);
  std::string key = "invalid_count(";
  key += field_name;
  key += ") = 0";
  return RegexCheck{std::move(key), regex.pattern};
}

}  // namespace kvt::kvt_py::contracts
