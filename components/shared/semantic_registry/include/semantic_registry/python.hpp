#pragma once
// The Python face of the semantic registry (module kvt.core.semantics): the enumerations, the nine
// read-only classes and the view records that the nested classes hold.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/string.hpp"
#include "json/value.hpp"
#include "python_binding/class.hpp"
#include "semantic_registry/flat.hpp"
#include "semantic_registry/types.hpp"

namespace kvt::semantic_registry {

// The lists of a registry view: 16 bytes each. A view read from text takes their memory, and that
// of its long texts, from one arena of the document (one allocation per chunk instead of one per
// list); a copy (what Python's getters hand out) takes memory of its own.
template <class T>
using ViewList = json::detail::Block<T, json::ValueKind::Array>;

enum class RoleKind : std::uint8_t { Dimension, Metric, Join, PrimaryKey };

// A role as Python sees it: one record with a `kind` and the union of the variants' fields; the
// fields of other kinds read as their defaults. A role has at most four texts, so the kinds share
// four slots:
//   dimension: name, description, label_column, data_type
//   metric:    name, description
//   join:      to_model, to_column, to_data_product
// Every registry has one of these per role: kept small, they are most of a view's memory.
struct RoleView {
  static constexpr bool kRelocatable = true;
  static constexpr std::uint8_t kName = 1, kLabelColumn = 4, kDataType = 8;  // `given` bits
  static constexpr std::uint8_t kToColumn = 2, kToDataProduct = 4;

  std::array<json::String, 4> texts;
  ViewList<json::String> extra_dimensions;
  RoleKind kind = RoleKind::PrimaryKey;
  std::uint8_t given = 0;  // bit i: the optional text of slot i is present
  bool pii = false;
  bool is_boolean = false;
  Aggregation agg = Aggregation::Count;
  Cardinality cardinality = Cardinality::ManyToOne;

  [[nodiscard]] std::string_view kind_text() const;
  [[nodiscard]] std::optional<std::string_view> name() const { return named() ? slot(0, kName) : std::nullopt; }
  [[nodiscard]] std::string_view description() const { return named() ? texts[1].view() : std::string_view(); }
  [[nodiscard]] std::optional<std::string_view> label_column() const {
    return kind == RoleKind::Dimension ? slot(2, kLabelColumn) : std::nullopt;
  }
  [[nodiscard]] std::optional<std::string_view> data_type() const {
    return kind == RoleKind::Dimension ? slot(3, kDataType) : std::nullopt;
  }
  [[nodiscard]] std::optional<Aggregation> aggregation() const {
    return kind == RoleKind::Metric ? std::optional(agg) : std::nullopt;
  }
  [[nodiscard]] std::optional<std::string_view> to_model() const {
    return kind == RoleKind::Join ? std::optional(texts[0].view()) : std::nullopt;
  }
  [[nodiscard]] std::optional<std::string_view> to_column() const {
    return kind == RoleKind::Join ? slot(1, kToColumn) : std::nullopt;
  }
  [[nodiscard]] std::optional<Cardinality> join_cardinality() const {
    return kind == RoleKind::Join ? std::optional(cardinality) : std::nullopt;
  }
  [[nodiscard]] std::optional<std::string_view> to_data_product() const {
    return kind == RoleKind::Join ? slot(2, kToDataProduct) : std::nullopt;
  }

 private:
  [[nodiscard]] bool named() const { return kind == RoleKind::Dimension || kind == RoleKind::Metric; }
  [[nodiscard]] std::optional<std::string_view> slot(std::size_t i, std::uint8_t bit) const {
    if ((given & bit) == 0) return std::nullopt;
    return texts[i].view();
  }
};

struct FieldDefView {
  static constexpr bool kRelocatable = true;
  json::String column;
  json::String type_text;  // `data_type` when `has_data_type`
  ViewList<RoleView> roles;
  bool has_data_type = false;

  [[nodiscard]] std::optional<std::string_view> data_type() const {
    return has_data_type ? std::optional(type_text.view()) : std::nullopt;
  }
};

struct SemanticModelView {
  json::String name;
  json::String primary_key;
  json::String description;
  json::String data_product;
  json::String table;
  ViewList<FieldDefView> fields;
  json::String over;
  bool is_view = false;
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

// A registry text that does not read is a bad argument of the Python functions: a ValueError with
// the reader's display text.
[[nodiscard]] result::Failure invalid_registry(const json::Error& error);

}  // namespace kvt::semantic_registry

namespace kvt::python_binding {

namespace sr = semantic_registry;

template <>
struct Binding<sr::Aggregation> : Declared<sr::Aggregation> {};
extern template struct Declared<sr::Aggregation>;

template <>
struct Binding<sr::Cardinality> : Declared<sr::Cardinality> {};
extern template struct Declared<sr::Cardinality>;

template <>
struct Binding<sr::Join> : Declared<sr::Join> {};
extern template struct Declared<sr::Join>;
template <>
struct Binding<sr::FlatModel> : Declared<sr::FlatModel> {};
extern template struct Declared<sr::FlatModel>;
template <>
struct Binding<sr::FlatDimension> : Declared<sr::FlatDimension> {};
extern template struct Declared<sr::FlatDimension>;
template <>
struct Binding<sr::FlatMetric> : Declared<sr::FlatMetric> {};
extern template struct Declared<sr::FlatMetric>;
template <>
struct Binding<sr::FlatRegistry> : Declared<sr::FlatRegistry> {};
extern template struct Declared<sr::FlatRegistry>;
template <>
struct Binding<sr::RoleView> : Declared<sr::RoleView> {};
extern template struct Declared<sr::RoleView>;
template <>
struct Binding<sr::FieldDefView> : Declared<sr::FieldDefView> {};
extern template struct Declared<sr::FieldDefView>;
template <>
struct Binding<sr::SemanticModelView> : Declared<sr::SemanticModelView> {};
extern template struct Declared<sr::SemanticModelView>;
template <>
struct Binding<sr::SemanticRegistryView> : Declared<sr::SemanticRegistryView> {};
extern template struct Declared<sr::SemanticRegistryView>;

}  // namespace kvt::python_binding

namespace kvt::semantic_registry {

// The module functions "nested_to_flat(json)" and "nested_to_flat_json(json)".
PyMethodDef& nested_to_flat_def();
PyMethodDef& nested_to_flat_json_def();

}  // namespace kvt::semantic_registry
