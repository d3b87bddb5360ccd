#include "yaml_schemas/py_relationship_reader.hpp"

#include <array>

#include "decode_errors/messages.hpp"
#include "yaml_schemas/py_value_rules.hpp"

namespace kvt::yaml_schemas {

PyReadResult<SemanticTag> semantic_tag_from_py(PyObject* obj) {
  auto view = pyvalue::MappingView::open(obj);
  if (!view) return std::unexpected(std::move(view.error()));
  static constexpr std::array<std::string_view, 2> keys{"key", "value"};
  bool seen[2] = {false, false};
  SemanticTag tag;
  PyObject *key, *value;
  while (view->next(key, value)) {
    auto k = pyvalue::record_key(key);
    if (!k) return std::unexpected(std::move(k.error()));
    size_t i = *k == "key" ? 0 : *k == "value" ? 1 : 2;
    if (i == 2) return std::unexpected(read_message(decode::unknown_field(*k, keys)));
    if (seen[i]) return std::unexpected(read_message(decode::duplicate_field(keys[i])));
    seen[i] = true;
    auto t = pyvalue::text(value);
    if (!t) return std::unexpected(std::move(t.error()));
    if (i == 0) {
      if (t->empty()) return std::unexpected(read_message(kEmptySemanticTagKey));
      tag.key = std::string(*t);
    } else {
      tag.value = std::string(*t);
    }
  }
  if (!seen[0]) return std::unexpected(read_message(decode::missing_field("key")));
  if (!seen[1]) return std::unexpected(read_message(decode::missing_field("value")));
  return tag;
}

}  // namespace kvt::yaml_schemas

namespace kvt::yaml_schemas {

// Relationship entries are read through the buffered reading of the relationship records, which
// these readers do not have yet; until then a non-empty list is refused rather than dropped.
PyReadResult<AttributeRelationshipType> attribute_relationship_from_py(PyObject*) {
  return std::unexpected(read_message("relationship entries cannot be read from Python values yet"));
}

PyReadResult<ModelRelationshipType> model_relationship_from_py(PyObject*) {
  return std::unexpected(read_message("relationship entries cannot be read from Python values yet"));
}

}  // namespace kvt::yaml_schemas
