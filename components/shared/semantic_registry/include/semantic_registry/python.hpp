#pragma once
// The Python face of the semantic registry (module kvt.core.semantics): the enumerations, the nine
// read-only classes and the view records that the nested classes hold.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "python_binding/class.hpp"
#include "semantic_registry/flat.hpp"
#include "semantic_registry/types.hpp"

namespace kvt::semantic_registry {

// A role as Python sees it: one record with a `kind` text and the union of the variants' fields;
// the fields of other kinds stay at their defaults.
struct RoleView {
  std::string kind;
  std::optional<std::string> name;
  std::string description;
  bool pii = false;
  std::optional<std::string> label_column;
  std::optional<std::string> data_type;
  std::optional<Aggregation> agg;
  bool is_boolean = false;
  std::vector<std::string> extra_dimensions;
  std::optional<std::string> to_model;
  std::optional<std::string> to_column;
  std::optional<Cardinality> cardinality;
  std::optional<std::string> to_data_product;
};

struct FieldDefView {
  std::string column;
  std::optional<std::string> data_type;
  std::vector<RoleView> roles;
};

struct SemanticModelView {
  std::string name;
  std::string primary_key;
  std::string description;
  std::string data_product;
  std::string table;
  std::vector<FieldDefView> fields;
  bool is_view = false;
  std::string over;
};

struct SemanticRegistryView {
  std::vector<SemanticModelView> models;
  std::vector<Join> joins;
};

// The view of a nested registry read from its text, one model at a time, so that the nested
// records of only one model are in memory beside the view; the reader's error, if any. Nothing is
// filled in from other levels (a role without a name keeps none; that fallback belongs to the
// flattening).
json::Result<SemanticRegistryView> semantic_registry_view_from_json(std::string_view text,
                                                                    json::Utf8 utf8 = json::Utf8::validate);

}  // namespace kvt::semantic_registry

namespace kvt::py {

namespace sr = semantic_registry;

template <>
struct Binding<sr::Aggregation> {
  static constexpr std::array<std::string_view, 7> members{"Count", "CountDistinct", "Sum", "Avg",
                                                           "Min",   "Max",           "Expression"};
  static ClassDef& def();
};

template <>
struct Binding<sr::Cardinality> {
  static constexpr std::array<std::string_view, 4> members{"OneToOne", "OneToMany", "ManyToOne", "ManyToMany"};
  static ClassDef& def();
};

template <>
struct Binding<sr::Join> {
  static ClassDef& def();
};
template <>
struct Binding<sr::FlatModel> {
  static ClassDef& def();
};
template <>
struct Binding<sr::FlatDimension> {
  static ClassDef& def();
};
template <>
struct Binding<sr::FlatMetric> {
  static ClassDef& def();
};
template <>
struct Binding<sr::FlatRegistry> {
  static ClassDef& def();
};
template <>
struct Binding<sr::RoleView> {
  static ClassDef& def();
};
template <>
struct Binding<sr::FieldDefView> {
  static ClassDef& def();
};
template <>
struct Binding<sr::SemanticModelView> {
  static ClassDef& def();
};
template <>
struct Binding<sr::SemanticRegistryView> {
  static ClassDef& def();
};

}  // namespace kvt::py

namespace kvt::semantic_registry {

// The module functions "nested_to_flat(json)" and "nested_to_flat_json(json)".
PyMethodDef& nested_to_flat_def();
PyMethodDef& nested_to_flat_json_def();

}  // namespace kvt::semantic_registry
