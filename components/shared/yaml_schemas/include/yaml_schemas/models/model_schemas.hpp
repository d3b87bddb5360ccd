#pragma once
// The model records declared as tables: fields, attributes, their constraints and metadata,
// sampling, model metadata, models, the models document and output models. The declarations
// drive every reader (the three YAML settings, buffered content, and Python values through
// py_model_schemas.hpp) and every writer (YAML, dicts, JSON values). The model name is a special
// grammar, written once here as a codec; the data types are declared in data_type_schema.hpp.
//
// Written forms: keys in declaration order; absent optional values are left out, never written as
// null; empty relationship lists are left out; other present but empty maps and lists are written
// empty.
#include "result/try.hpp"
#include <string_view>
#include <variant>

#include "json/value.hpp"
#include "json/write_value.hpp"
#include "records/enums.hpp"
#include "records/record.hpp"
#include "records/schema.hpp"
#include "yaml_schemas/common/limit.hpp"
#include "yaml_schemas/models/data_model.hpp"
#include "yaml_schemas/data_types/data_type_schema.hpp"
#include "yaml_schemas/models/model.hpp"
#include "yaml_schemas/relationships/relationship_types_schema.hpp"
#include "yaml_schemas/relationships/semantic_tags_schema.hpp"

namespace kvt::records {

// Enumerations ------------------------------------------------------------------------------------

template <>
struct EnumOf<yaml_schemas::SamplingMethod> {
  static constexpr std::string_view name = "SamplingMethod";
  static constexpr std::array<std::string_view, 3> tokens{"disabled", "head", "random"};
};

template <>
struct EnumOf<yaml_schemas::DataModelVisibility> {
  static constexpr std::string_view name = "DataModelVisibility";
  static constexpr std::array<std::string_view, 2> tokens{"public", "private"};
};

// Special grammars ----------------------------------------------------------------------------------

// A model name: any scalar's text, then the model-name check.
template <>
struct Schema<yaml_schemas::DataModelReference> {
  static yaml::Result<yaml_schemas::DataModelReference> read(yaml::Cursor& c) {
    return c.node([](const yaml::Event& e, yaml::Cursor& nc) -> yaml::Result<yaml_schemas::DataModelReference> {
      if (e.kind != yaml::EventKind::Scalar) return yaml::fail(yaml::invalid_type_of(nc.document(), e, "a string"));
      return checked(std::string(nc.text(e)));
    });
  }
  static yaml::Result<yaml_schemas::DataModelReference> read_buffered(const yaml::Content& c) {
    if (c.kind() != yaml::Content::Kind::String) return content_invalid_type(c, "a string");
    return checked(std::string(c.text()));
  }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::DataModelReference& v) {
    return s.str(v.name);
  }

 private:
  static yaml::Result<yaml_schemas::DataModelReference> checked(std::string text) {
    auto name = yaml_schemas::check_model_name(std::move(text));
    if (!name) return yaml::fail_message(name.error().text());
    return std::move(*name);
  }
};

// A field's metadata: a map of texts, in the order its keys first appeared.
template <>
struct Schema<yaml_schemas::FieldMetaData> {
  using Map = Schema<yaml_schemas::OrderedMap<std::string>>;
  static yaml::Result<yaml_schemas::FieldMetaData> read(yaml::Cursor& c) { return wrap(Map::read(c)); }
  static yaml::Result<yaml_schemas::FieldMetaData> read_buffered(const yaml::Content& c) {
    return wrap(Map::read_buffered(c));
  }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::FieldMetaData& v) {
    return Map::write(s, v.entries);
  }

 private:
  static yaml::Result<yaml_schemas::FieldMetaData> wrap(yaml::Result<yaml_schemas::OrderedMap<std::string>> entries) {
    if (!entries) return yaml::fail(std::move(entries.error()));
    return yaml_schemas::FieldMetaData{std::move(*entries)};
  }
};

// An output model's free-form metadata, read by its own rules and written as JSON-like values.
struct OutputModelMetadataCodec {
  static yaml::Result<std::optional<json::Object>> read(yaml::Cursor& c) {
    return yaml_schemas::read_output_model_metadata(c);
  }
  template <class Sink>
  static bool write(Sink& s, const std::optional<json::Object>& v) {
    return v ? json::write_object(s, *v) : s.null();
  }
};

// Records -------------------------------------------------------------------------------------------

// Bounds are kept as the text written.
template <>
struct RecordOf<yaml_schemas::FieldConstraints> {
  using T = yaml_schemas::FieldConstraints;
  static constexpr std::string_view name = "FieldConstraints";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::max>("max"),
      field<&T::min>("min"),
      field<&T::nullable>("nullable").defaulted().none_is_default(),  // from Python, None: nullable
  };
};

// Field and Attribute share one grammar; Field adds `name` and skips keys it does not know, where
// Attribute refuses them.
template <>
struct RecordOf<yaml_schemas::Field> {
  using T = yaml_schemas::Field;
  static constexpr std::string_view name = "Field";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::constraints>("constraints"),
      field<&T::data_type>("data-type"),
      field<&T::description>("description"),
      field<&T::metadata>("metadata"),
      field<&T::name>("name"),
      field<&T::relates_to>("relates-to").defaulted().skip_if_empty(),
      field<&T::semantic_tags>("semantic-tags"),
  };
};

template <>
struct RecordOf<yaml_schemas::Attribute> {
  using T = yaml_schemas::Attribute;
  static constexpr std::string_view name = "Attribute";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::constraints>("constraints"),
      field<&T::data_type>("data-type"),
      field<&T::description>("description"),
      field<&T::metadata>("metadata"),
      field<&T::relates_to>("relates-to").defaulted().skip_if_empty(),
      field<&T::semantic_tags>("semantic-tags"),
  };
};

template <>
struct RecordOf<yaml_schemas::Sampling> {
  using T = yaml_schemas::Sampling;
  static constexpr std::string_view name = "Sampling";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::limit>("limit").read_only(), field<&T::method>("method").read_only()};
};

// Two optional flags; both absent is still a present record.
template <>
struct RecordOf<yaml_schemas::ModelMetadata> {
  using T = yaml_schemas::ModelMetadata;
  static constexpr std::string_view name = "ModelMetadata";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields =
      std::tuple{field<&T::document_collection>("document_collection"), field<&T::deprecated>("deprecated")};
};

template <>
struct RecordOf<yaml_schemas::Model> {
  using T = yaml_schemas::Model;
  static constexpr std::string_view name = "Model";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::attributes>("attributes").documented("Attributes (columns/fields) that exist within this data model."),
      field<&T::description>("description"),
      field<&T::name>("name"),
      field<&T::sampling>("sampling"),
      field<&T::metadata>("metadata"),
      field<&T::relates_to>("relates-to").defaulted().skip_if_empty(),
  };
};

// The models document: the content of models.yaml and of a manifest's `models` key.
template <>
struct RecordOf<yaml_schemas::Models> {
  using T = yaml_schemas::Models;
  static constexpr std::string_view name = "Models";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{field<&T::api_version>("api-version"), field<&T::models>("models")};
};

// An output model: url, then visibility, metadata and when where present.
template <>
struct RecordOf<yaml_schemas::DataModel> {
  using T = yaml_schemas::DataModel;
  static constexpr std::string_view name = "DataModel";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::url>("url"),
      field<&T::visibility>("visibility"),
      field<&T::metadata, OutputModelMetadataCodec>("metadata"),
      field<&T::when>("when"),
  };
};

}  // namespace kvt::records
