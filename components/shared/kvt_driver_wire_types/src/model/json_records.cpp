// The wire records' readers in their four flavours, and the writers.
#include "kvt_driver_wire_types/json.hpp"

namespace kvt::kvt_driver_wire_types {

using json::Codec;
using json::Tree;

// Both tree flavours make the same Codec<Model> call on an already parsed value and differ only in
// the Tree tag, so a change to how the record is read belongs in the codec, not in these wrappers.
json::Result<Model> read_wire_model_json_value(const json::Value& value) { return Codec<Model>::read(value, Tree::value); }
json::Result<Model> read_wire_model_buffered(const json::Value& content) {
  return Codec<Model>::read(content, Tree::buffered);
}
// No Tree tag here: the codec works on the caller's own reader, taken by mutable reference, so
// whatever it consumes is consumed for the caller too.
json::Result<Model> read_wire_model_json_text(json::TextReader& reader) { return Codec<Model>::read(reader); }

// Reads a whole list of fields despite the singular name; read_wire_field_from_value is the one
// that reads a single Field.
json::Result<std::vector<Field>> read_wire_field_json_value(const json::Value& value) {
  return Codec<std::vector<Field>>::read(value, Tree::value);
}
json::Result<std::vector<Field>> read_wire_field_buffered(const json::Value& content) {
  return Codec<std::vector<Field>>::read(content, Tree::buffered);
}
json::Result<std::vector<Field>> read_wire_field_json_text(json::TextReader& reader) {
  return Codec<std::vector<Field>>::read(reader);
}
json::Result<Field> read_wire_field_from_value(const json::Value& value) { return Codec<Field>::read(value, Tree::value); }

json::Result<Constraints> read_wire_constraints_json_value(const json::Value& value) {
  return Codec<Constraints>::read(value, Tree::value);
}
json::Result<Constraints> read_wire_constraints_buffered(const json::Value& content) {
  return Codec<Constraints>::read(content, Tree::buffered);
}
json::Result<Constraints> read_wire_constraints_json_text(json::TextReader& reader) {
  return Codec<Constraints>::read(reader);
}
// Makes the same call with the same tag as read_wire_constraints_json_value, so the two accept and
// refuse the same input.
json::Result<Constraints> read_wire_constraints_nested(const json::Value& value) {
  return Codec<Constraints>::read(value, Tree::value);
}

json::Result<SamplingEntry> read_wire_sampling_entry_json_value(const json::Value& value) {
  return Codec<SamplingEntry>::read(value, Tree::value);
}
json::Result<SamplingEntry> read_wire_sampling_entry_buffered(const json::Value& content) {
  return Codec<SamplingEntry>::read(content, Tree::buffered);
}
json::Result<SamplingEntry> read_wire_sampling_entry_json_text(json::TextReader& reader) {
  return Codec<SamplingEntry>::read(reader);
}

json::Value write_wire_model(const Model& model) { return json::to_value(model); }
json::Value write_wire_field(const Field& field) { return json::to_value(field); }

// Writes into the caller's object and replaces an existing "constraints" entry. The key is stored
// even when the box is empty, with whatever to_value gives for an empty box.
void write_wire_constraints(json::Object& field, const OptionalBox<Constraints>& constraints) {
  field.insert_or_assign("constraints", json::to_value(constraints));
}

}  // namespace kvt::kvt_driver_wire_types
