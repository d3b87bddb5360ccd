#pragma once
// Semantic tags of fields and attributes: a non-empty key and a value.
#include <string>

#include "stable_hash/siphash.hpp"

namespace kvt::yaml_schemas {

// A tag key: any text but the empty one.
struct SemanticTagKey {
  std::string value;
};

// "shorter than 1 characters" for the empty text.
inline constexpr const char* kEmptySemanticTagKey = "shorter than 1 characters";

struct SemanticTag {
  std::string key;
  std::string value;
  friend bool operator==(const SemanticTag&, const SemanticTag&) = default;
};

inline void write_hash_input(stable_hash::SipHasher& h, const SemanticTag& t) {
  h.write_str(t.key);
  h.write_str(t.value);
}

}  // namespace kvt::yaml_schemas
