#pragma once
// The model records as codecs of the record-declaration framework (records::Schema), so that the
// records of other parts of the manifest (the manifest's `models`, the outputs' `models` lists,
// the model names of promises, contracts and expectations) can hold them as plain fields. Reading
// and writing go to the readers and writers of this component.
#include <cstdint>
#include <string_view>

#include "records/record.hpp"
#include "records/schema.hpp"
#include "yaml_schemas/data_model.hpp"
#include "yaml_schemas/data_type_writing.hpp"
#include "yaml_schemas/model_writing.hpp"
#include "yaml_schemas/model_yaml.hpp"

namespace kvt::yaml_schemas::writing {

// A framework sink (str, u64, ...) under the names the model writers use.
template <class S>
struct FrameworkSink {
  S& s;
  bool begin_map(size_t n) { return s.begin_map(n); }
  bool end_map() { return s.end_map(); }
  bool begin_seq(size_t n) { return s.begin_seq(n); }
  bool end_seq() { return s.end_seq(); }
  bool key(std::string_view k) { return s.key(k); }
  bool text(std::string_view v) { return s.str(v); }
  bool boolean(bool v) { return s.boolean(v); }
  bool unsigned_integer(std::uint64_t v) { return s.u64(v); }
  bool null() { return s.null(); }
  bool data_type(const DataType& t) { return write_data_type(*this, t); }
};

// A JSON value on a framework sink.
template <class S>
bool write_json(S& s, const json::Value& v) {
  switch (v.kind()) {
    case json::Value::Kind::Null: return s.null();
    case json::Value::Kind::Bool: return s.boolean(*v.as_bool());
    case json::Value::Kind::U64: return s.u64(*v.as_u64());
    case json::Value::Kind::I64: return s.i64(*v.as_i64());
    case json::Value::Kind::F64: return s.f64(*v.as_f64());
    case json::Value::Kind::String: return s.str(*v.as_string());
    case json::Value::Kind::Array: {
      const json::Array& a = *v.as_array();
      if (!s.begin_seq(a.size())) return false;
      for (const json::Value& item : a)
        if (!write_json(s, item)) return false;
      return s.end_seq();
    }
    case json::Value::Kind::Object: {
      const json::Object& o = *v.as_object();
      if (!s.begin_map(o.size())) return false;
      for (const json::Member& m : o)
        if (!s.key(m.key) || !write_json(s, m.value)) return false;
      return s.end_map();
    }
  }
  return false;
}

}  // namespace kvt::yaml_schemas::writing

namespace kvt::records {

namespace model_writers {
template <class S>
bool field(S& s, const yaml_schemas::Field& v) { return yaml_schemas::writing::write_field_like(s, v); }
template <class S>
bool attribute(S& s, const yaml_schemas::Attribute& v) { return yaml_schemas::writing::write_field_like(s, v); }
template <class S>
bool constraints(S& s, const yaml_schemas::FieldConstraints& v) { return yaml_schemas::writing::write_constraints(s, v); }
template <class S>
bool sampling(S& s, const yaml_schemas::Sampling& v) { return yaml_schemas::writing::write_sampling(s, v); }
template <class S>
bool model_metadata(S& s, const yaml_schemas::ModelMetadata& v) { return yaml_schemas::writing::write_model_metadata(s, v); }
template <class S>
bool model(S& s, const yaml_schemas::Model& v) { return yaml_schemas::writing::write_model(s, v); }
template <class S>
bool models(S& s, const yaml_schemas::Models& v) { return yaml_schemas::writing::write_models(s, v); }
}  // namespace model_writers

template <>
struct Schema<yaml_schemas::Field> {
  static yaml::Result<yaml_schemas::Field> read(yaml::Cursor& c) { return yaml_schemas::read_field_yaml(c); }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::Field& v) {
    yaml_schemas::writing::FrameworkSink<Sink> a{s};
    return model_writers::field(a, v);
  }
};

template <>
struct Schema<yaml_schemas::Attribute> {
  static yaml::Result<yaml_schemas::Attribute> read(yaml::Cursor& c) { return yaml_schemas::read_attribute_yaml(c); }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::Attribute& v) {
    yaml_schemas::writing::FrameworkSink<Sink> a{s};
    return model_writers::attribute(a, v);
  }
};

template <>
struct Schema<yaml_schemas::Model> {
  static yaml::Result<yaml_schemas::Model> read(yaml::Cursor& c) { return yaml_schemas::read_model_yaml(c); }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::Model& v) {
    yaml_schemas::writing::FrameworkSink<Sink> a{s};
    return model_writers::model(a, v);
  }
};

template <>
struct Schema<yaml_schemas::Models> {
  static yaml::Result<yaml_schemas::Models> read(yaml::Cursor& c) { return yaml_schemas::read_models_document(c); }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::Models& v) {
    yaml_schemas::writing::FrameworkSink<Sink> a{s};
    return model_writers::models(a, v);
  }
};

template <>
struct Schema<yaml_schemas::Sampling> {
  static yaml::Result<yaml_schemas::Sampling> read(yaml::Cursor& c) { return yaml_schemas::read_sampling_yaml(c); }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::Sampling& v) {
    yaml_schemas::writing::FrameworkSink<Sink> a{s};
    return model_writers::sampling(a, v);
  }
};

template <>
struct Schema<yaml_schemas::ModelMetadata> {
  static yaml::Result<yaml_schemas::ModelMetadata> read(yaml::Cursor& c) { return yaml_schemas::read_model_metadata_yaml(c); }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::ModelMetadata& v) {
    yaml_schemas::writing::FrameworkSink<Sink> a{s};
    return model_writers::model_metadata(a, v);
  }
};

// A model name: any scalar's text, then the model-name check.
template <>
struct Schema<yaml_schemas::DataModelReference> {
  static yaml::Result<yaml_schemas::DataModelReference> read(yaml::Cursor& c) { return yaml_schemas::read_model_name_yaml(c); }
  static yaml::Result<yaml_schemas::DataModelReference> read_buffered(const yaml::Content& c) {
    if (c.kind() != yaml::Content::Kind::String) return content_invalid_type(c, "a string");
    auto checked = yaml_schemas::check_model_name(c.text());
    if (!checked) return yaml::fail_message(std::move(checked.error()));
    return std::move(*checked);
  }
  static PyRead<yaml_schemas::DataModelReference> from_py(PyObject* obj) {
    auto t = py_text(obj);
    if (!t) return fail(std::move(t.error()));
    auto checked = yaml_schemas::check_model_name(std::string(*t));
    if (!checked) return fail(PyReadError::message(std::move(checked.error())));
    return std::move(*checked);
  }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::DataModelReference& v) {
    return s.str(v.name);
  }
};

template <>
struct Schema<yaml_schemas::DataModelVisibility> {
  static yaml::Result<yaml_schemas::DataModelVisibility> read(yaml::Cursor& c) { return yaml_schemas::read_visibility_yaml(c); }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::DataModelVisibility& v) {
    return s.str(yaml_schemas::visibility_token(v));
  }
};

template <>
struct Schema<yaml_schemas::SamplingMethod> {
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::SamplingMethod& v) {
    return s.str(yaml_schemas::sampling_method_token(v));
  }
};

// An output model's free-form metadata, read by its own rules and written as JSON-like values.
struct OutputModelMetadataCodec {
  static yaml::Result<std::optional<json::Object>> read(yaml::Cursor& c) {
    return yaml_schemas::read_output_model_metadata(c);
  }
  template <class Sink>
  static bool write(Sink& s, const std::optional<json::Object>& v) {
    return v ? yaml_schemas::writing::write_json(s, json::Value(*v)) : s.null();
  }
};

// An output model: url, then visibility, metadata and when where present.
template <>
struct RecordOf<yaml_schemas::DataModel> {
  static constexpr std::string_view name = "DataModel";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&yaml_schemas::DataModel::url>("url"),
      field<&yaml_schemas::DataModel::visibility>("visibility"),
      field_via<&yaml_schemas::DataModel::metadata, OutputModelMetadataCodec>("metadata"),
      field<&yaml_schemas::DataModel::when>("when"),
  };
};

}  // namespace kvt::records
