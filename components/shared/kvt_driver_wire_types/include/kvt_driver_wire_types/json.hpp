#pragma once
// Wire models in JSON. Every record reads the same grammar from four inputs: an in-memory JSON
// value, a borrowed value inside an enclosing data type, buffered content that an enclosing reader
// kept, and JSON text at the reader's position. The flavours differ only in the wording of a few
// errors and in the position that errors read from text carry.
//
// The records are lenient (unknown keys are skipped, so that a newer producer's additions do not
// break a reader); the data type is strict about the names it accepts.
#include "result/try.hpp"
#include <vector>

#include "json/json.hpp"
#include "kvt_driver_wire_types/data_type_kinds.hpp"
#include "kvt_driver_wire_types/model.hpp"

namespace kvt::kvt_driver_wire_types {

// Readers --------------------------------------------------------------------------------------

json::Result<Model> read_wire_model_json_value(const json::Value& value);
json::Result<Model> read_wire_model_buffered(const json::Value& content);
json::Result<Model> read_wire_model_json_text(json::TextReader& reader);

// The `fields` array of a model.
json::Result<std::vector<Field>> read_wire_field_json_value(const json::Value& value);
json::Result<std::vector<Field>> read_wire_field_buffered(const json::Value& content);
json::Result<std::vector<Field>> read_wire_field_json_text(json::TextReader& reader);
// One field nested in a data type.
json::Result<Field> read_wire_field_from_value(const json::Value& value);

json::Result<Constraints> read_wire_constraints_json_value(const json::Value& value);
json::Result<Constraints> read_wire_constraints_buffered(const json::Value& content);
json::Result<Constraints> read_wire_constraints_json_text(json::TextReader& reader);
json::Result<Constraints> read_wire_constraints_nested(const json::Value& value);

json::Result<SamplingEntry> read_wire_sampling_entry_json_value(const json::Value& value);
json::Result<SamplingEntry> read_wire_sampling_entry_buffered(const json::Value& content);
json::Result<SamplingEntry> read_wire_sampling_entry_json_text(json::TextReader& reader);

// Writers: objects keep their keys in the order written; absent values are written as null.
json::Value write_wire_model(const Model& model);
json::Value write_wire_field(const Field& field);
// Adds "constraints" (an object, or null) to a field object being built.
void write_wire_constraints(json::Object& field, const OptionalBox<Constraints>& constraints);

}  // namespace kvt::kvt_driver_wire_types

namespace kvt::json {

// Like std::optional: null is the empty value.
template <class T>
struct Codec<OptionalBox<T>> {
  static Result<OptionalBox<T>> read(TextReader& r) {
    KVT_TRY_ASSIGN(v, Codec<std::optional<T>>::read(r));
    return OptionalBox<T>(std::move(v));
  }
  static Result<OptionalBox<T>> read(const Value& v, Tree mode) {
    KVT_TRY_ASSIGN(out, Codec<std::optional<T>>::read(v, mode));
    return OptionalBox<T>(std::move(out));
  }
  template <class Sink>
  static bool write(Sink& s, const OptionalBox<T>& v) {
    return v ? Codec<T>::write(s, *v) : s.null();
  }
};

template <>
struct Codec<wire::DurationUnit> {
  static Result<wire::DurationUnit> read(const Value& v, Tree mode);
  template <class Sink>
  static bool write(Sink& s, wire::DurationUnit unit) {
    return s.str(wire::to_text(unit));
  }
};

template <>
struct Codec<wire::DataType> {
  static Result<wire::DataType> read(TextReader& r);
  static Status read_into(TextReader& r, wire::DataType& out);
  static Result<wire::DataType> read(const Value& v, Tree mode);
  template <class Sink>
  static bool write(Sink& s, const wire::DataType& type);
};

}  // namespace kvt::json

namespace kvt::records {

template <>
struct EnumOf<wire::SamplingMethod> {
  static constexpr std::string_view name = "SamplingMethod";
  static constexpr const auto& tokens = wire::kSamplingMethodTexts;
};

template <>
struct RecordOf<wire::Constraints> {
  static constexpr std::string_view name = "Constraints";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&wire::Constraints::min>("min").optional().always_written(),
      field<&wire::Constraints::max>("max").optional().always_written(),
      field<&wire::Constraints::nullable>("nullable"),
  };
};

template <>
struct RecordOf<wire::Field> {
  static constexpr std::string_view name = "Field";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&wire::Field::name>("name"),
      field<&wire::Field::data_type>("data_type"),
      field<&wire::Field::description>("description").optional().always_written(),
      field<&wire::Field::metadata>("metadata").optional().always_written(),
      field<&wire::Field::constraints>("constraints").optional().always_written(),
  };
};

template <>
struct RecordOf<wire::SamplingEntry> {
  static constexpr std::string_view name = "SamplingEntry";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&wire::SamplingEntry::method>("method").read_only(),
      field<&wire::SamplingEntry::limit>("limit").optional().always_written().read_only(),
  };
};

template <>
struct RecordOf<wire::Model> {
  static constexpr std::string_view name = "Model";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&wire::Model::name>("name"),
      field<&wire::Model::description>("description").optional().always_written(),
      field<&wire::Model::fields>("fields").alias("attributes"),
      field<&wire::Model::sampling>("sampling").optional().always_written(),
  };
};

}  // namespace kvt::records

namespace kvt::json {

// A field is read from text by its declaration, with one shortcut: the form producers write (each
// key once, names and texts as strings, absent parts as null) is read in a single pass that builds
// no intermediate results. Fields are most of what a context or a driver configuration holds.
// Anything else (an unknown or repeated key, a missing field, any error) is read again from the
// field's start by the declared reader, so results and messages are the declared reader's.
template <>
struct Codec<wire::Field> : RecordCodec<wire::Field> {
  using RecordCodec<wire::Field>::read;
  static Result<wire::Field> read(TextReader& r) {
    Result<wire::Field> out(std::in_place);
    KVT_TRY(read_into(r, *out));
    return out;
  }
  static Status read_into(TextReader& r, wire::Field& field);
};

template <class Sink>
bool Codec<wire::DataType>::write(Sink& s, const wire::DataType& type) {
  using wire::KindPart;
  const wire::TypeKind kind = type.kind();
  if (wire::is_plain(kind)) return s.str(wire::kind_name(kind));
  const wire::WireKind& shape = wire::wire_kind(kind);
  const wire::PartsView view = wire::parts_of(type);
  std::size_t count = 0;
  for (KindPart part : shape.parts) count += wire::writes_part(view, part) ? 1 : 0;
  if (!s.begin_map(1) || !s.key(wire::kind_name(kind)) || !s.begin_map(count)) return false;
  for (KindPart part : shape.parts) {
    if (!wire::writes_part(view, part)) continue;
    if (!s.key(wire::part_key(part))) return false;
    bool ok = false;
    switch (part) {
      case KindPart::length: ok = s.i64(view.length); break;
      case KindPart::unit: ok = s.str(wire::to_text(view.unit)); break;
      case KindPart::timezone: ok = s.str(*view.timezone); break;
      case KindPart::precision: ok = s.u64(view.precision); break;
      case KindPart::scale: ok = s.u64(view.scale); break;
      case KindPart::value_field: ok = Codec<wire::Field>::write(s, *view.value_field); break;
      case KindPart::key_field: ok = Codec<wire::Field>::write(s, *view.key_field); break;
      case KindPart::value_type: ok = write(s, *view.value_type); break;
      case KindPart::key_type: ok = write(s, *view.key_type); break;
      case KindPart::fields: ok = Codec<std::vector<wire::Field>>::write(s, *view.fields); break;
      case KindPart::dimensions: ok = s.u64(view.dimensions); break;
    }
    if (!ok) return false;
  }
  return s.end_map() && s.end_map();
}

}  // namespace kvt::json
