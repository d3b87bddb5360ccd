/*
 * Finds the declared form of a model by name and compares its field names with those of the real
 * one. Names are gathered into sets, so order and repetition of fields have no influence, and
 * types are not compared. On a mismatch both sets go into the report, the shared names included.
 */
#include "kvt_core/verification/model_check.hpp"

#include <string>
#include <unordered_set>

namespace kvt::kvt_core {

namespace {

using NameSet = std::unordered_set<std::string_view>;

// The set holds views into the model's own strings, so the model must outlive it.
NameSet field_names(const wire::Model& model) {
  NameSet names;
  names.reserve(model.fields.size());
  for (const wire::Field& f : model.fields) names.insert(f.name);
  return names;
}

// The set has no defined order, so the array's order must not be relied on.
json::Value names_array(const NameSet& names) {
  json::Array out;
  out.reserve(names.size());
  for (std::string_view n : names) out.emplace_back(n);
  return json::Value(std::move(out));
}

// Returns the first match in order, as a pointer into the given contexts that is valid only while
// they live unchanged.
template <class Contexts>
const wire::Model* find_in(const Contexts& contexts, std::string_view name) {
  for (const auto& c : contexts) {
    for (const ModelContext& m : c.context.models) {
      if (m.model.name == name) return &m.model;
    }
  }
  return nullptr;
}

}  // namespace

const wire::Model* find_declared_model(const ExecutionContext& context, std::string_view name) {
  if (const wire::Model* m = find_in(context.inputs, name)) return m;
  return find_in(context.output_ports, name);
}

VerifyReport compare_field_names(const wire::Model& declared, const wire::Model& actual) {
  NameSet expected = field_names(declared);
  NameSet present = field_names(actual);
  bool equal = expected.size() == present.size();
  // With equal sizes, one-way containment is enough: for {a, b} and {a, c} the sizes agree, but b
  // is missing and the loop stops.
  for (auto it = expected.begin(); equal && it != expected.end(); ++it) equal = present.contains(*it);
  if (equal) return {};
  json::Object details;
  details.push_back("error", json::Value("Expected column names of model " + declared.name + " not found on df"));
  details.push_back("expected_field_names", names_array(expected));
  details.push_back("actual_field_names", names_array(present));
  return VerifyReport{VerifyOutcome::Failed, std::move(details)};
}

}  // namespace kvt::kvt_core
