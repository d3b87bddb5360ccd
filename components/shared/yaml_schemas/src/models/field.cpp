/*
 * Feeds a Field to a SipHash hasher, member by member in a fixed sequence. Changing the sequence,
 * a tag or an integer width changes the resulting hashes.
 */
#include "yaml_schemas/models/field.hpp"

namespace kvt::yaml_schemas {

namespace {

// Either kind of optional (inline or boxed).
template <class O, class F>
void write_optional(stable_hash::SipHasher& h, const O& v, F&& write_value) {
  // The tag keeps absent members distinct. Without it, a description "a" with no name would feed
  // the same text as a name "a" with no description.
  h.write_u64(v.has_value() ? 1 : 0);
  if (v) write_value(*v);
}

}  // namespace

void write_hash_input(stable_hash::SipHasher& h, const Field& field) {
  write_optional(h, field.constraints, [&](const FieldConstraints& c) {
    write_optional(h, c.max, [&](const std::string& s) { h.write_str(s); });
    write_optional(h, c.min, [&](const std::string& s) { h.write_str(s); });
    h.write_u8(c.nullable ? 1 : 0);
  });
  write_hash_input(h, field.data_type);
  write_optional(h, field.description, [&](const std::string& s) { h.write_str(s); });
  write_optional(h, field.metadata, [&](const FieldMetaData& m) {
    // The count marks where the entries end. They are hashed in stored order, so the same pairs
    // inserted differently give another hash.
    h.write_u64(m.entries.size());
    for (const auto& [k, v] : m.entries) {
      h.write_str(k);
      h.write_str(v);
    }
  });
  write_optional(h, field.name, [&](const std::string& s) { h.write_str(s); });
  h.write_u64(field.relates_to.size());
  for (const AttributeRelationshipType& r : field.relates_to) write_hash_input(h, r);
  write_optional(h, field.semantic_tags, [&](const std::vector<SemanticTag>& tags) {
    h.write_u64(tags.size());
    for (const SemanticTag& t : tags) write_hash_input(h, t);
  });
}

}  // namespace kvt::yaml_schemas
