#include "yaml_schemas/relationships/relationship_types.hpp"

namespace kvt::yaml_schemas {

namespace {

void write_u64(stable_hash::SipHasher& h, std::uint64_t v) {
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
  h.write(bytes, sizeof bytes);
}

void write_path(stable_hash::SipHasher& h, const AttributePath& p) {
  write_u64(h, p.values.size());
  for (const std::string& s : p.values) h.write_str(s);
}

}  // namespace

void write_hash_input(stable_hash::SipHasher& h, const AttributeRelationshipType& r) {
  write_u64(h, r.index());
  if (const auto* term = std::get_if<GlossaryTermReference>(&r)) {
    h.write_str(term->name);
    h.write_str(term->term_id);
    write_u64(h, term->term_value ? 1 : 0);
    if (term->term_value) h.write_str(*term->term_value);
    return;
  }
  const auto& selector = r.index() == 0 ? std::get<0>(r) : std::get<1>(r);
  write_u64(h, selector.index());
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
