#include "yaml_schemas/py_field.hpp"

#include "yaml_schemas/py_data_type.hpp"

namespace kvt::py {

using yaml_schemas::DataType;
using yaml_schemas::Field;

namespace {

// Parameters whose records are not held yet accept only None.
Status only_none(const Args& args, std::size_t i, std::string_view target) {
  if (args[i] != nullptr && args[i] != Py_None) return fail(argument_error(args.name(i), cannot_convert(args[i], target)));
  return {};
}

Result<Field> make_field(const Args& args) {
  auto data_type = args.get<DataType>(0);
  if (!data_type) return fail(std::move(data_type.error()));
  auto description = args.optional<std::string>(1);
  if (!description) return fail(std::move(description.error()));
  if (auto s = only_none(args, 2, "FieldMetaData"); !s) return fail(std::move(s.error()));
  if (auto s = only_none(args, 3, "FieldConstraints"); !s) return fail(std::move(s.error()));
  auto name = args.optional<std::string>(4);
  if (!name) return fail(std::move(name.error()));
  if (auto s = only_none(args, 5, "Sequence"); !s) return fail(std::move(s.error()));
  if (auto s = only_none(args, 6, "Sequence"); !s) return fail(std::move(s.error()));
  return Field{std::move(*data_type), std::move(*description), std::move(*name)};
}

}  // namespace

ClassDef& Binding<Field>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<Field>("Field");
    d.text_signature = "(data_type, description, metadata, constraints, name, relates_to, semantic_tags)";
    d.constructor = &constructor<Field, &make_field>;
    d.properties = {
        member_property<&Field::data_type>("data_type"),
        member_property<&Field::description>("description"),
        member_property<&Field::name>("name"),
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
