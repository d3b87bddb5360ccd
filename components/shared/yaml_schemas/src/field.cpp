/*
 * Compares fields and feeds them to a SipHash hasher. Both operations cover the same three
 * members, so a member added to one belongs in the other too.
 */
#include "yaml_schemas/field.hpp"

#include "stable_hash/siphash.hpp"

namespace kvt::yaml_schemas {

namespace {

void write_u64(hash::SipHasher& hasher, std::uint64_t v) {
  unsigned char bytes[8];
  // Least significant byte first on every host: 0x0102 is written as 02 01 and six zero bytes.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
  hasher.write(bytes, sizeof bytes);
}

// An optional text: 0, or 1 followed by the text and its terminator.
void write_optional_text(hash::SipHasher& hasher, const std::optional<std::string>& text) {
  write_u64(hasher, text ? 1 : 0);
  if (text) hasher.write_str(*text);
}

}  // namespace

bool operator==(const Field& a, const Field& b) {
  return a.data_type == b.data_type && a.description == b.description && a.name == b.name;
}

// The order of these writes is part of the hash, so reordering them changes the result.
void write_hash_input(hash::SipHasher& hasher, const Field& field) {
  write_hash_input(hasher, field.data_type);
  write_optional_text(hasher, field.description);
  write_optional_text(hasher, field.name);
}

}  // namespace kvt::yaml_schemas
