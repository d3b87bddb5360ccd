#pragma once
// One field of a nested data type: the element of a list type, a member of a struct type, the key
// or value of a map type. A field owns its data type, which may hold fields again.
#include <optional>
#include <string>

#include "yaml_schemas/data_type.hpp"

namespace kvt::yaml_schemas {

struct Field {
  // Members in declaration order; the equality and the hash input follow it. The constraints,
  // metadata, relationships and semantic tags join here with their records.
  DataType data_type;
  std::optional<std::string> description;
  std::optional<std::string> name;
};

// Every member equal, optional members equal when both absent or both present and equal.
bool operator==(const Field& a, const Field& b);
// The bytes a field contributes to a hash, from its members in declaration order.
void write_hash_input(hash::SipHasher& hasher, const Field& field);

}  // namespace kvt::yaml_schemas
