// FieldVerifier as a Python tagged union: one variant class per check, each holding its bound or
// pattern as `_0`, and the module function that writes a model's checks as a SodaCL file.
#include "contracts/field_verifier.hpp"
#include "contracts/sodacl_yaml.hpp"
#include "python_binding/function.hpp"
#include "python_binding/interned.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_union.hpp"
#include "result/try.hpp"

namespace kvt::python_binding {

using kvt_py::contracts::Compare;
using kvt_py::contracts::Comparison;
using kvt_py::contracts::FieldVerifier;
using kvt_py::contracts::MatchRegex;
using kvt_py::contracts::RegexCheck;
using kvt_py::contracts::SodaClCheck;

namespace {

// One getter serves as `_0` for all six variant classes: the result is an int for a comparison and
// a str for a pattern.
Result<Ref> held_value(const FieldVerifier& value) {
  if (const auto* compare = std::get_if<Compare>(&value)) return Convert<std::int32_t>::to_python(compare->bound);
  return make_str(std::get<MatchRegex>(value).pattern);
}

// The operator is a template argument, so each comparison class gets its own constructor function
// while Python passes nothing but the 32-bit bound.
template <Comparison Op>
Result<FieldVerifier> make_compare(std::int32_t bound) {
  return FieldVerifier(Compare{Op, bound});
}

Result<FieldVerifier> make_match_regex(std::string pattern) { return FieldVerifier(MatchRegex{std::move(pattern)}); }

// A comparison becomes a plain str. A pattern on the field `email` becomes a dict inside a dict:
// `{"invalid_count(email) = 0": {"valid regex": pattern}}`. When a step fails, the Refs release
// whatever was built so far.
Result<Ref> check_into_py(const SodaClCheck& check) {
  if (const auto* line = std::get_if<std::string>(&check)) return make_str(*line);
  const auto& regex = std::get<RegexCheck>(check);
  Ref inner = Ref::steal(PyDict_New());
  if (!inner) return fail_fetched();
  KVT_TRY_ASSIGN(pattern, make_str(regex.pattern));
  // Static, so the key object is shared by later calls instead of being made for each check.
  static Interned pattern_key{RegexCheck::kPatternKey};
  KVT_TRY_ASSIGN(pattern_name, pattern_key.get());
  if (PyDict_SetItem(inner.get(), pattern_name, pattern.get()) < 0) return fail_fetched();
  Ref outer = Ref::steal(PyDict_New());
  if (!outer) return fail_fetched();
  KVT_TRY_ASSIGN(key, make_str(regex.key));
  if (PyDict_SetItem(outer.get(), key.get(), inner.get()) < 0) return fail_fetched();
  return outer;
}

// The inner call is qualified because this wrapper has the same name and parameters as the core
// function; a bare call would be ambiguous.
Result<Ref> to_sodacl(const FieldVerifier& verifier, std::string_view field_name) {
  return check_into_py(kvt_py::contracts::to_sodacl(verifier, field_name));
}

// A failure while writing the YAML gets the lead text in front of its own message.
Result<std::string> field_verifiers_to_sodacl_yaml(std::string_view model_name,
                                                   const kvt_py::contracts::FieldVerifiers& field_verifiers) {
  return result::with_lead("YAML serialization error: ", kvt_py::contracts::sodacl_checks_yaml(model_name, field_verifiers));
}

}  // namespace

}  // namespace kvt::python_binding

// One variant class per check, the comparisons first in their own order, then the pattern; each
// holds its bound or pattern as `_0`.
template <>
struct kvt::records::PyUnionOf<kvt::kvt_py::contracts::FieldVerifier> {
  using Comparison = kvt_py::contracts::Comparison;
  static constexpr std::string_view name = "FieldVerifier";
  // The position in this tuple is the index that variant_of returns, so the first five must stay
  // in the order of the Comparison enumerators and MatchRegex must stay at index 5.
  static constexpr auto variants = std::tuple{
      tuple_class<&py::make_compare<Comparison::GreaterThan>, &py::held_value>("GreaterThan"),
      tuple_class<&py::make_compare<Comparison::GreaterThanOrEqualTo>, &py::held_value>("GreaterThanOrEqualTo"),
      tuple_class<&py::make_compare<Comparison::LessThan>, &py::held_value>("LessThan"),
      tuple_class<&py::make_compare<Comparison::LessThanOrEqualTo>, &py::held_value>("LessThanOrEqualTo"),
      tuple_class<&py::make_compare<Comparison::EqualTo>, &py::held_value>("EqualTo"),
      tuple_class<&py::make_match_regex, &py::held_value>("MatchRegex"),
  };
  // Uses the enumerator's value as the index: LessThan is the third enumerator, value 2, and
  // selects the third class. A new comparison shifts the pattern class, so the literal 5 below has
  // to change with it.
  static std::size_t variant_of(const kvt_py::contracts::FieldVerifier& value) {
    if (const auto* compare = std::get_if<kvt_py::contracts::Compare>(&value)) return static_cast<std::size_t>(compare->op);
    return 5;
  }
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {py::typed_method<kvt_py::contracts::FieldVerifier, "to_sodacl", &py::to_sodacl>(d, nullptr,
                                                                                           py::arg("field_name"))};
  }
};

namespace kvt::python_binding {

// Supplies the instantiation that the header declares `extern`. It has to come after the PyUnionOf
// specialisation above, which describes the classes.
template struct DeclaredUnion<FieldVerifier>;


}  // namespace kvt::python_binding

namespace kvt::kvt_py::contracts {

PyMethodDef& field_verifiers_to_sodacl_yaml_def() {
  return py::function<"field_verifiers_to_sodacl_yaml", &py::field_verifiers_to_sodacl_yaml,
                          "Generate a SodaCL YAML contract from field verifiers.\n\n"
                          "Takes a model name and a dict mapping field names to lists of FieldVerifier,\n"
                          "and returns the YAML string for a SodaCL checks file.">(py::arg("model_name"),
                                                                               py::arg("field_verifiers"));
}

}  // namespace kvt::kvt_py::contracts
