#include "yaml_schemas/relationships/py_semantic_tags.hpp"

namespace kvt::py {

using yaml_schemas::SemanticTag;
using yaml_schemas::SemanticTagKey;

namespace {

Result<SemanticTagKey> make_key(const Args& args) {
  auto value = args.get<std::string>(0);
  if (!value) return fail(std::move(value.error()));
  if (value->empty()) return fail(exception_from_message(yaml_schemas::kEmptySemanticTagKey));
  return SemanticTagKey{std::move(*value)};
}

Result<SemanticTag> make_tag(const Args& args) {
  auto key = args.get<SemanticTagKey>(0);
  if (!key) return fail(std::move(key.error()));
  auto value = args.get<std::string>(1);
  if (!value) return fail(std::move(value.error()));
  return SemanticTag{std::move(key->value), std::move(*value)};
}

}  // namespace

ClassDef& Binding<SemanticTagKey>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<SemanticTagKey>("SemanticTagKey");
    d.text_signature = "(value)";
    d.constructor = &constructor<SemanticTagKey, &make_key>;
    return d;
  }());
  return def;
}

ClassDef& Binding<SemanticTag>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<SemanticTag>("SemanticTag");
    d.text_signature = "(key, value)";
    d.constructor = &constructor<SemanticTag, &make_tag>;
    return d;
  }());
  return def;
}

}  // namespace kvt::py
