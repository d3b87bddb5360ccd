/*
 * Binds SemanticTagKey and SemanticTag to Python. A tag's key arrives as a SemanticTagKey object,
 * whose validate refuses empty text, and KeyText then unwraps it because SemanticTag stores the
 * key as a plain string. Neither class lists a property, so their content is not shown as
 * attributes.
 */
#include "yaml_schemas/relationships/py_semantic_tags.hpp"
#include "yaml_schemas/models/py_model_schemas.hpp"

#include "result/try.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::python_binding {

using yaml_schemas::SemanticTag;
using yaml_schemas::SemanticTagKey;

namespace {

// The key parameter takes a SemanticTagKey object and keeps its text.
struct KeyText {
  static constexpr std::string_view catalogue_type = "SemanticTagKey";
  static Result<std::string> extract(PyObject* obj) {
    KVT_TRY_ASSIGN(key, py::extract<SemanticTagKey>(obj));
    return std::move(key.value);
  }
};

}  // namespace

}  // namespace kvt::python_binding

namespace kvt::records {

using yaml_schemas::SemanticTag;
using yaml_schemas::SemanticTagKey;

template <>
struct PyClassOf<SemanticTagKey> {
  static constexpr std::string_view name = "SemanticTagKey";
  static constexpr auto properties = none;
  static constexpr auto params = std::tuple{param<&SemanticTagKey::value>("value")};
  static py::Result<SemanticTagKey> validate(SemanticTagKey key) {
    // Shares its message constant with read_semantic_tag_yaml, so Python and YAML refuse an empty
    // key in the same words. SemanticTag has no such check for its value.
    if (key.value.empty()) return py::fail(py::exception_from_message(yaml_schemas::kEmptySemanticTagKey));
    return key;
  }
};

template <>
struct PyClassOf<SemanticTag> {
  static constexpr std::string_view name = "SemanticTag";
  static constexpr auto properties = none;
  static constexpr auto params =
      std::tuple{param<&SemanticTag::key, py::KeyText>("key"), param<&SemanticTag::value>("value")};
};

}  // namespace kvt::records

namespace kvt::python_binding {

template struct Declared<SemanticTagKey>;
template struct Declared<SemanticTag>;

}  // namespace kvt::python_binding
