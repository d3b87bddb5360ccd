/*
 * Reads semantic tags and relationship entries from Python objects. A relationship is read in two
 * steps: split_from_py takes out the `relationship-type` tag and buffers what is left as Content,
 * then a from_parts function picks the variant by tag and decodes the rest. The buffering is
 * needed because in a mapping the tag may come after the entries whose meaning depends on it. The
 * attribute and model entry points differ only in that function and in the type named in error
 * messages.
 */
#include "yaml_schemas/py_relationship_reader.hpp"

#include <array>

#include "decode_errors/messages.hpp"
#include "yaml_schemas/relationships_yaml.hpp"

namespace kvt::yaml_schemas {

using records::PyRead;
using records::PyReadError;

// Both keys are required, unknown or repeated keys are refused, and values must be text.
PyRead<SemanticTag> semantic_tag_from_py(PyObject* obj) {
  auto view = records::MappingView::open(obj);
  if (!view) return std::unexpected(std::move(view.error()));
  static constexpr std::array<std::string_view, 2> keys{"key", "value"};
  bool seen[2] = {false, false};
  SemanticTag tag;
  PyObject *key, *value;
  while (view->next(key, value)) {
    auto k = records::py_key(key);
    if (!k) return std::unexpected(std::move(k.error()));
    // Slot 2 stands for an unknown key and must be refused before it is used as an index, since
    // `seen` and `keys` have two places.
    size_t i = *k == "key" ? 0 : *k == "value" ? 1 : 2;
    if (i == 2) return std::unexpected(PyReadError::message(decode::unknown_field(*k, keys)));
    if (seen[i]) return std::unexpected(PyReadError::message(decode::duplicate_field(keys[i])));
    seen[i] = true;
    auto t = records::py_text(value);
    if (!t) return std::unexpected(std::move(t.error()));
    if (i == 0) {
      // Only the key must be non-empty; an empty value is stored as it is.
      if (t->empty()) return std::unexpected(PyReadError::message(kEmptySemanticTagKey));
      tag.key = std::string(*t);
    } else {
      tag.value = std::string(*t);
    }
  }
  if (!seen[0]) return std::unexpected(PyReadError::message(decode::missing_field("key")));
  if (!seen[1]) return std::unexpected(PyReadError::message(decode::missing_field("value")));
  return tag;
}

}  // namespace kvt::yaml_schemas

namespace kvt::yaml_schemas {

namespace {

using yaml::Content;

// A tag value from Python: a str naming the variant.
PyRead<std::string> tag_from_py(PyObject* obj) {
  auto t = records::py_key(obj);
  if (!t) return std::unexpected(std::move(t.error()));
  return std::string(*t);
}

// The tag and the remaining entries, with the tag no longer among them. `rest` is a map or a
// sequence, following the shape of the input.
struct PySplit {
  std::string tag;
  Content rest;
};

// Classifies an entry (None, bool, int, list/tuple, dict, str, bytes, float, set, Sequence,
// Mapping, in this order), takes out its `relationship-type` tag and buffers the rest.
PyRead<PySplit> split_from_py(PyObject* obj, std::string_view expecting) {
  // Scalars are never valid entries; this builds the error that names what was found and what was
  // expected.
  auto scalar_refusal = [&](decode::Found found) {
    return std::unexpected(PyReadError::message(decode::invalid_type(found, expecting)));
  };
  if (obj == Py_None) return scalar_refusal(decode::Found::of(decode::Found::Kind::Unit));
  // Must come before the sequence test: str, bytes and bytearray all count as
  // collections.abc.Sequence and would otherwise be read item by item.
  if (PyUnicode_Check(obj) || PyBytes_Check(obj) || PyByteArray_Check(obj) || PyBool_Check(obj) ||
      PyLong_Check(obj) || PyFloat_Check(obj)) {
    // Converted only so that the message can describe the value; the content is then dropped.
    auto c = records::content_from_py(obj);
    if (!c) return std::unexpected(std::move(c.error()));
    return scalar_refusal(yaml::found_of(*c));
  }
  bool is_map = PyDict_Check(obj);
  // An exact or derived dict is settled first. For other objects the sequence test precedes the
  // mapping test, so one registered as both is read as a sequence.
  bool is_seq = !is_map && (PyList_Check(obj) || PyTuple_Check(obj) || PyAnySet_Check(obj) || records::is_sequence(obj));
  if (!is_map && !is_seq) is_map = records::is_mapping(obj);
  if (!is_map && !is_seq) return std::unexpected(PyReadError::unsupported_type(obj));
  std::optional<std::string> tag;
  if (is_map) {
    auto view = records::MappingView::open(obj);
    if (!view) return std::unexpected(std::move(view.error()));
    Content rest = Content::map();
    PyObject *key, *value;
    while (view->next(key, value)) {
      // Non-str keys are not refused here; they are buffered below like other entries and left to
      // from_parts.
      if (PyUnicode_Check(key)) {
        auto k = records::py_text(key);
        if (!k) return std::unexpected(std::move(k.error()));
        if (*k == "relationship-type") {
          // An optional, not an empty string, marks the tag as unseen, so a second tag is caught
          // even if the first was empty text.
          if (tag) return std::unexpected(PyReadError::message(decode::duplicate_field("relationship-type")));
          auto t = tag_from_py(value);
          if (!t) return std::unexpected(std::move(t.error()));
          tag = std::move(*t);
          continue;
        }
      }
      auto k = records::content_from_py(key);
      if (!k) return std::unexpected(std::move(k.error()));
      auto v = records::content_from_py(value);
      if (!v) return std::unexpected(std::move(v.error()));
      rest.push_entry(std::move(*k), std::move(*v));
    }
    if (!tag) return std::unexpected(PyReadError::message(decode::missing_field("relationship-type")));
    // For example, {"a": 1, "relationship-type": "t"} gives the tag "t" and a rest of {"a": 1},
    // wherever the tag stood.
    return PySplit{std::move(*tag), std::move(rest)};
  }
  Content rest = Content::seq();
  auto s = records::for_each_py_item(obj, [&](PyObject* item) -> PyRead<void> {
    // In a sequence the first item is the tag and the others keep their order: ["t", 1, 2] gives
    // "t" and [1, 2]. An empty sequence leaves the tag unset and fails after the loop.
    if (!tag) {
      auto t = tag_from_py(item);
      if (!t) return std::unexpected(std::move(t.error()));
      tag = std::move(*t);
      return {};
    }
    auto c = records::content_from_py(item);
    if (!c) return std::unexpected(std::move(c.error()));
    rest.push(std::move(*c));
    return {};
  });
  if (!s) return std::unexpected(std::move(s.error()));
  if (!tag) return std::unexpected(PyReadError::message(decode::missing_field("relationship-type")));
  return PySplit{std::move(*tag), std::move(rest)};
}

// `expecting` appears only in the refusal of scalars. Errors from from_parts are plain text, so
// they are wrapped as messages here, while errors from the split already have the right type.
template <class Union, class FromParts>
PyRead<Union> relationship_from_py(PyObject* obj, std::string_view expecting, FromParts&& from_parts) {
  auto split = split_from_py(obj, expecting);
  if (!split) return std::unexpected(std::move(split.error()));
  auto out = from_parts(split->tag, split->rest);
  if (!out) return std::unexpected(PyReadError::message(std::move(out.error())));
  return std::move(*out);
}

}  // namespace

PyRead<AttributeRelationshipType> attribute_relationship_from_py(PyObject* obj) {
  return relationship_from_py<AttributeRelationshipType>(obj, "internally tagged enum AttributeRelationshipType",
                                                         attribute_relationship_from_parts);
}

PyRead<ModelRelationshipType> model_relationship_from_py(PyObject* obj) {
  return relationship_from_py<ModelRelationshipType>(obj, "internally tagged enum ModelRelationshipType",
                                                     model_relationship_from_parts);
}

}  // namespace kvt::yaml_schemas
