/*
 * Describes the input records to the Python binding layer and supplies the values it can't read
 * straight from a field. Tables of constructor parameters and properties pair each Python name
 * with a C++ member or function. Three functions compute SourceAlignedInput properties by looking
 * up entries in its configuration map, and a small wrapper with its own converter turns one of
 * those entries into a dict. The explicit instantiations at the end consume the tables, so every
 * specialisation has to come before them.
 */
#include "yaml_schemas/inputs/py_inputs.hpp"
#include "yaml_schemas/common/py_opaque_config.hpp"

#include "records/py_io.hpp"
#include "records/io.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "result/try.hpp"
#include "yaml_schemas/common/opaque_config.hpp"
#include "yaml_schemas/expectations/py_expectations.hpp"
#include "yaml_schemas/governance/py_converters.hpp"
#include "yaml_schemas/inputs/inputs_schema.hpp"
#include "records/python_union.hpp"
#include "yaml_schemas/triggers/py_triggers.hpp"

namespace kvt::yaml_schemas {

namespace {

// The result points into the input's own map, or is null when the key is absent, so it must not
// outlive the input or a change to its configuration.
const json::Value* config_entry(const SourceAlignedInput& input, std::string_view key) {
  return input.config.map.find(key);
}

// The configuration's "schema" entry: absent gives None, a text the text.
py::Result<std::optional<std::string_view>> schema_of(const SourceAlignedInput& input) {
  // Presence and type are judged separately: a missing key is a normal None, while a key that is
  // there with a value other than text is an error.
  const json::Value* v = config_entry(input, "schema");
  if (v == nullptr) return std::nullopt;
  const auto* text = v->as_string();
  if (text == nullptr) return py::fail(py::exception_from_message("schema must be a string"));
  // This is a view of the stored text, not a copy, so it is good only while the input lives.
  return std::string_view(*text);
}

// The configuration's "target-tables" entry as (model, target) pairs, in list order; the first bad
// element ends the read.
py::Result<std::vector<std::pair<std::string_view, std::string_view>>> target_tables_of(const SourceAlignedInput& input) {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  const json::Value* v = config_entry(input, "target-tables");
  // A missing key gives an empty list instead of a failure, so callers need no separate case for
  // it.
  if (v == nullptr) return out;
  const json::Array* list = v->as_array();
  if (list == nullptr) return py::fail(py::exception_from_message("target-tables must be an array"));
  out.reserve(list->size());
  for (const json::Value& element : *list) {
    const json::Object* entry = element.as_object();
    // Three situations collapse into null here: the element is not an object, the key is missing,
    // or its value is not text. They therefore share one message; an element that is the bare
    // number 5 fails with "model must be a string".
    auto text_at = [&](std::string_view key) -> decltype(element.as_string()) {
      if (entry == nullptr) return nullptr;
      const json::Value* found = entry->find(key);
      return found == nullptr ? nullptr : found->as_string();
    };
    // The model is tested before the target, so an element lacking both reports only the model.
    // Pairs gathered from earlier elements are dropped with the failure.
    const auto* model = text_at("model");
    if (model == nullptr) return py::fail(py::exception_from_message("model must be a string"));
    const auto* target = text_at("target");
    if (target == nullptr) return py::fail(py::exception_from_message("target must be a string"));
    out.emplace_back(*model, *target);
  }
  return out;
}

// The configuration's "attributes" map, given to Python as a new dict; absent or not a map gives
// an empty dict.
struct PassthroughAttributes {
  // Borrowed from the input's configuration. Null covers both an absent entry and one that is not
  // a map, so the converter has a single empty case.
  const json::Object* map;
};

PassthroughAttributes passthrough_attributes_of(const SourceAlignedInput& input) {
  const json::Value* v = config_entry(input, "attributes");
  return PassthroughAttributes{v == nullptr ? nullptr : v->as_object()};
}

}  // namespace

}  // namespace kvt::yaml_schemas

// It has to stand ahead of the property table that uses PassthroughAttributes, because a template
// can't be specialised after it has been implicitly instantiated for the same type.
template <>
struct kvt::py::Convert<kvt::yaml_schemas::PassthroughAttributes> {
  static constexpr std::string_view catalogue_type = "dict";
  static Result<Ref> to_python(const kvt::yaml_schemas::PassthroughAttributes& value) {
    // One branch is a temporary object, so the other is copied to match it, and the conversion
    // works on a copy of the map.
    return records::to_py(value.map == nullptr ? json::Object() : *value.map);
  }
};

namespace kvt::records {

using yaml_schemas::AggregateInput;
using yaml_schemas::ManifestInputs;
using yaml_schemas::OpaqueConfigObject;
using yaml_schemas::SourceAlignedInput;

template <>
struct PyClassOf<AggregateInput> {
  using T = AggregateInput;
  static constexpr std::string_view name = "AggregateInput";
  static constexpr bool signature_declared = true;
  // The interface description lists the members as the file does; the properties below keep the
  // live attribute order.
  static constexpr bool described_in_record_order = true;
  // The first two parameters have no default and must be given; expects and version may be left
  // out and then count as None.
  static constexpr auto params = std::tuple{
      param<&T::data_product>("data_product"),
      param<&T::output>("output"),
      param<&T::expects>("expects").default_none(),
      param<&T::version>("version").default_none(),
  };
  static constexpr auto properties = std::tuple{
      property<&T::data_product>("data_product").read_only(),
      property<&T::output>("output").read_only(),
      property<&T::expects>("expects").read_only(),
      property<&T::version>("version").read_only().documented(
          "Pin a specific deployed version of the upstream data product (QAZ-506).\n"
          "`None` resolves the currently-deployed (latest) instance \xe2\x80\x94 the historical\n"
          "behavior. When set, the consumer routes to the coexisting versioned instance\n"
          "`{upstream}-v{version}`."),
  };
};

template <>
struct PyClassOf<SourceAlignedInput> {
  using T = SourceAlignedInput;
  static constexpr std::string_view name = "SourceAlignedInput";
  // OpaqueConfigObject stands in for the member's usual conversion, here and in the property
  // below, so both directions must keep using the same one.
  static constexpr auto params = std::tuple{
      param<&T::config, OpaqueConfigObject>("config").none_is_default(),
      param<&T::expects>("expects"),
      param<&T::service>("service"),
      param<&T::triggers>("triggers"),
  };
  // The first four entries read members, while the last three call functions. A wrongly typed
  // schema or target-tables entry is reported by those functions, since the parameter table holds
  // no check for it.
  static constexpr auto properties = std::tuple{
      property<&T::config, OpaqueConfigObject>("config").read_only().documented(
          "Optional configuration for the input service"),
      property<&T::expects>("expects").read_only(),
      property<&T::service>("service").read_only(),
      property<&T::triggers>("triggers").read_only(),
      // computed from the configuration map
      computed<&yaml_schemas::schema_of>("schema"),
      computed<&yaml_schemas::target_tables_of>("target_tables"),
      computed<&yaml_schemas::passthrough_attributes_of>("passthrough_attributes").documented(
          "Returns the `config.attributes` sub-map set via `.config(attributes={...})`.\n"
          "Empty dict when no passthrough attributes were specified."),
  };
};

template <>
struct PyClassOf<ManifestInputs> {
  using T = ManifestInputs;
  static constexpr std::string_view name = "ManifestInputs";
};

}  // namespace kvt::records

// The number given to tuple_class is the position of the alternative in the Input variant, so the
// names must follow any reordering of its alternatives.
template <>
struct kvt::records::PyUnionOf<kvt::yaml_schemas::Input> {
  static constexpr std::string_view name = "Input";
  static constexpr auto variants = std::tuple{tuple_class<0>("AggregateInput"), tuple_class<1>("SourceAlignedInput")};
};

namespace kvt::python_binding {

using yaml_schemas::AggregateInput;
using yaml_schemas::Input;
using yaml_schemas::ManifestInputs;
using yaml_schemas::SourceAlignedInput;

// Explicit instantiation generates the binding code in this translation unit, the one place where
// the tables above are visible.
template struct Declared<AggregateInput>;
template struct Declared<SourceAlignedInput>;
template struct Declared<ManifestInputs>;

template struct DeclaredUnion<Input>;

}  // namespace kvt::python_binding

