#pragma once
// Semantic tags declared for the record framework: a mapping of exactly `key` (a non-empty text)
// and `value` (any text), other keys refused.
#include "records/record.hpp"
#include "yaml_schemas/relationships/semantic_tags.hpp"

namespace kvt::yaml_schemas {

// A tag key: a text that is refused when empty, in every setting (py_semantic_tags_schema.hpp
// from Python values).
struct SemanticTagKeyCodec {
  using Text = records::Schema<std::string>;
  static yaml::Result<std::string> read(yaml::Cursor& c) {
    // Checked inside the node read, so that the failure is placed at the key's value.
    return c.node([](const yaml::Event& e, yaml::Cursor& nc) -> yaml::Result<std::string> {
      if (e.kind != yaml::EventKind::Scalar) return yaml::fail(yaml::invalid_type_of(nc.document(), e, "a string"));
      return checked(std::string(nc.text(e)));
    });
  }
  static yaml::Result<std::string> read_buffered(const yaml::Content& c) {
    auto v = Text::read_buffered(c);
    if (!v) return v;
    return checked(std::move(*v));
  }
  template <class Sink>
  static bool write(Sink& s, const std::string& v) {
    return s.str(v);
  }

 private:
  static yaml::Result<std::string> checked(std::string v) {
    if (v.empty()) return yaml::fail_message(kEmptySemanticTagKey);
    return v;
  }
};

}  // namespace kvt::yaml_schemas

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::SemanticTag> {
  using T = yaml_schemas::SemanticTag;
  static constexpr std::string_view name = "SemanticTag";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field_via<&T::key, yaml_schemas::SemanticTagKeyCodec>("key").required(),
      field<&T::value>("value").required(),
  };
};
