// FieldVerifier as a Python tagged union: one variant class per check, each holding its bound or
// pattern as `_0`, and the module function that writes a model's checks as a SodaCL file.
#include "contracts/field_verifier.hpp"
#include "contracts/sodacl_yaml.hpp"
#include "python_binding/function.hpp"
#include "records/python_class.hpp"
#include "result/try.hpp"

namespace kvt::python_binding {

using kvt_py::contracts::Compare;
using kvt_py::contracts::Comparison;
using kvt_py::contracts::FieldVerifier;
using kvt_py::contracts::MatchRegex;
using kvt_py::contracts::RegexCheck;
using kvt_py::contracts::SodaClCheck;

namespace {

Result<Ref> held_value(const FieldVerifier& value) {
  if (const auto* compare = std::get_if<Compare>(&value)) return Convert<std::int32_t>::to_python(compare->bound);
  return make_str(std::get<MatchRegex>(value).pattern);
}

template <Comparison Op>
Result<FieldVerifier> make_compare(std::int32_t bound) {
  return FieldVerifier(Compare{Op, bound});
}

Result<FieldVerifier> make_match_regex(std::string pattern) { return FieldVerifier(MatchRegex{std::move(pattern)}); }

template <ClassDef& (*Self)(), auto Make>
ClassDef tuple_variant(const char* name) {
  ClassDef d = variant_def<FieldVerifier>(name, {"_0"});
  d.text_signature = parameter_list({arg("_0")});
  d.constructor = &typed_constructor<FieldVerifier, Make, Self>;
  add_tuple_variant_members<FieldVerifier, &held_value>(d);
  return d;
}

// The variant classes, in the order of the union's alternatives.
#define KVT_FIELD_VERIFIER_VARIANT(fn, name, make)                         \
  ClassDef& fn() {                                                         \
    static ClassDef& def = *new ClassDef(tuple_variant<&fn, make>(name)); \
    return def;                                                            \
  }
KVT_FIELD_VERIFIER_VARIANT(greater_than_class, "FieldVerifier_GreaterThan", &make_compare<Comparison::GreaterThan>)
KVT_FIELD_VERIFIER_VARIANT(greater_than_or_equal_to_class, "FieldVerifier_GreaterThanOrEqualTo",
                           &make_compare<Comparison::GreaterThanOrEqualTo>)
KVT_FIELD_VERIFIER_VARIANT(less_than_class, "FieldVerifier_LessThan", &make_compare<Comparison::LessThan>)
KVT_FIELD_VERIFIER_VARIANT(less_than_or_equal_to_class, "FieldVerifier_LessThanOrEqualTo",
                           &make_compare<Comparison::LessThanOrEqualTo>)
KVT_FIELD_VERIFIER_VARIANT(equal_to_class, "FieldVerifier_EqualTo", &make_compare<Comparison::EqualTo>)
KVT_FIELD_VERIFIER_VARIANT(match_regex_class, "FieldVerifier_MatchRegex", &make_match_regex)
#undef KVT_FIELD_VERIFIER_VARIANT

Result<Ref> check_into_py(const SodaClCheck& check) {
  if (const auto* line = std::get_if<std::string>(&check)) return make_str(*line);
  const auto& regex = std::get<RegexCheck>(check);
  Ref inner = Ref::steal(PyDict_New());
  if (!inner) return fail_fetched();
  KVT_TRY_ASSIGN(pattern, make_str(regex.pattern));
  if (PyDict_SetItemString(inner.get(), "valid regex", pattern.get()) < 0) return fail_fetched();
  Ref outer = Ref::steal(PyDict_New());
  if (!outer) return fail_fetched();
  KVT_TRY_ASSIGN(key, make_str(regex.key));
  if (PyDict_SetItem(outer.get(), key.get(), inner.get()) < 0) return fail_fetched();
  return outer;
}

Result<Ref> to_sodacl(const FieldVerifier& verifier, std::string_view field_name) {
  return check_into_py(kvt_py::contracts::to_sodacl(verifier, field_name));
}

Result<std::string> field_verifiers_to_sodacl_yaml(std::string_view model_name,
                                                   const kvt_py::contracts::FieldVerifiers& field_verifiers) {
  auto text = kvt_py::contracts::sodacl_checks_yaml(model_name, field_verifiers);
  if (!text) return fail(exception_from_message("YAML serialization error: " + text.error().text()));
  return std::move(*text);
}

}  // namespace

ClassDef& Binding<FieldVerifier>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = union_base_def<FieldVerifier>("FieldVerifier", {{"GreaterThan", &greater_than_class},
                                                                 {"GreaterThanOrEqualTo", &greater_than_or_equal_to_class},
                                                                 {"LessThan", &less_than_class},
                                                                 {"LessThanOrEqualTo", &less_than_or_equal_to_class},
                                                                 {"EqualTo", &equal_to_class},
                                                                 {"MatchRegex", &match_regex_class}});
    d.methods = {typed_method<FieldVerifier, "to_sodacl", &to_sodacl>(d, nullptr, arg("field_name"))};
    return d;
  }());
  return def;
}

ClassDef& Binding<FieldVerifier>::variant_def(const FieldVerifier& value) {
  if (const auto* compare = std::get_if<Compare>(&value)) {
    switch (compare->op) {
      case Comparison::GreaterThan: return greater_than_class();
      case Comparison::GreaterThanOrEqualTo: return greater_than_or_equal_to_class();
      case Comparison::LessThan: return less_than_class();
      case Comparison::LessThanOrEqualTo: return less_than_or_equal_to_class();
      case Comparison::EqualTo: return equal_to_class();
    }
  }
  return match_regex_class();
}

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
