/*
 * Feeds an attribute relationship to a SipHasher field by field. The order of writes and the
 * index, count and presence marks between them are part of the hash, so changing any of them
 * changes the resulting hashes.
 */
#include "yaml_schemas/relationships/relationship_types.hpp"

namespace kvt::yaml_schemas {

namespace {

void write_path(stable_hash::SipHasher& h, const AttributePath& p) {
  // The count keeps the end of the path apart from the name written after it.
  h.write_u64(p.values.size());
  for (const std::string& s : p.values) h.write_str(s);
}

}  // namespace

void write_hash_input(stable_hash::SipHasher& h, const AttributeRelationshipType& r) {
  h.write_u64(r.index());
  if (const auto* term = std::get_if<GlossaryTermReference>(&r)) {
    h.write_str(term->name);
    h.write_str(term->term_id);
    // The mark tells an absent value from a present but empty one.
    h.write_u64(term->term_value ? 1 : 0);
    if (term->term_value) h.write_str(*term->term_value);
    return;
  }
  const auto& selector = r.index() == 0 ? std::get<0>(r) : std::get<1>(r);
  h.write_u64(selector.index());
  if (const auto* dp = std::get_if<DataProductAttributeReference>(&selector)) {
    write_path(h, dp->attribute);
    h.write_str(dp->name);
    h.write_str(dp->output);
  } else {
    const auto& m = std::get<ModelAttributeReference>(selector);
    write_path(h, m.attribute);
    h.write_str(m.name);
  }
}

}  // namespace kvt::yaml_schemas
