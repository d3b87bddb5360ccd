/*
 * Builds the Python classes for field constraints, field metadata, Field and Attribute at run
 * time, and offers thin conversions for the last two. A make function per class reads the
 * constructor arguments by index and returns the first conversion error, and Binding::def ties it
 * to a signature text and properties. Nothing links the indexes to the names in the signature, so
 * both must be changed together. A definition is built on the first call to def and reused
 * afterwards.
 */
#include "yaml_schemas/py_field.hpp"

#include "yaml_schemas/py_data_type.hpp"
#include "yaml_schemas/py_metadata.hpp"
#include "yaml_schemas/relationships/py_relationship_types.hpp"
#include "yaml_schemas/relationships/py_semantic_tags.hpp"

namespace kvt::yaml_schemas {

py::Result<Field> extract_field(PyObject* obj) { return py::extract<Field>(obj); }
py::Result<py::Ref> field_into_py(Field field) { return py::wrap(std::move(field)); }
py::Result<py::Ref> attribute_into_py(Attribute attribute) { return py::wrap(std::move(attribute)); }

}  // namespace kvt::yaml_schemas

namespace kvt::py {

using yaml_schemas::Attribute;
using yaml_schemas::AttributeRelationshipType;
using yaml_schemas::Field;
using yaml_schemas::FieldConstraints;
using yaml_schemas::FieldMetaData;

namespace {

constexpr const char* kRelatesToDoc =
    "Annotate how this attribute relates to attributes in other data products' attributes.";
constexpr const char* kBoundDoc = "strings will be compared lexicographically";

// The constructor maps None to an empty list; the property setter refuses it.
Result<std::vector<AttributeRelationshipType>> relates_to_argument(const Args& args, size_t i) {
  if (args[i] == Py_None) return std::vector<AttributeRelationshipType>{};
  return args.get<std::vector<AttributeRelationshipType>>(i);
}

// The members shared by Field and Attribute, converted in parameter order:
// data_type, description, metadata, constraints, [name,] relates_to, semantic_tags.
template <class R>
Result<R> make_field_like(const Args& args) {
  // True for Field and false for Attribute. The test looks for the member itself, so adding a name
  // to Attribute would shift its later argument indexes without an edit here.
  constexpr bool has_name = requires(R r) { r.name; };
  R r;
  // data_type goes through get and has to convert, while description, metadata and constraints go
  // through optional and may be left unset. Since the function returns at the first failure, a
  // call with both a bad data_type and a bad description reports data_type.
  auto data_type = args.get<yaml_schemas::DataType>(0);
  if (!data_type) return fail(std::move(data_type.error()));
  r.data_type = std::move(*data_type);
  auto description = args.optional<std::string>(1);
  if (!description) return fail(std::move(description.error()));
  r.description = std::move(*description);
  auto metadata = args.optional<FieldMetaData>(2);
  if (!metadata) return fail(std::move(metadata.error()));
  r.metadata = std::move(*metadata);
  auto constraints = args.optional<FieldConstraints>(3);
  if (!constraints) return fail(std::move(constraints.error()));
  r.constraints = std::move(*constraints);
  // From here the index depends on the record: Field reads name at 4, relates_to at 5 and
  // semantic_tags at 6, while Attribute reads relates_to at 4 and semantic_tags at 5.
  size_t next = 4;
  if constexpr (has_name) {
    auto name = args.optional<std::string>(next++);
    if (!name) return fail(std::move(name.error()));
    r.name = std::move(*name);
  }
  auto relates_to = relates_to_argument(args, next++);
  if (!relates_to) return fail(std::move(relates_to.error()));
  r.relates_to = std::move(*relates_to);
  auto tags = args.optional<std::vector<yaml_schemas::SemanticTag>>(next);
  if (!tags) return fail(std::move(tags.error()));
  r.semantic_tags = std::move(*tags);
  return r;
}

Result<FieldConstraints> make_constraints(const Args& args) {
  FieldConstraints c;
  auto max = args.optional<std::string>(0);
  if (!max) return fail(std::move(max.error()));
  auto min = args.optional<std::string>(1);
  if (!min) return fail(std::move(min.error()));
  auto nullable = args.optional<bool>(2);
  if (!nullable) return fail(std::move(nullable.error()));
  c.max = std::move(*max);
  c.min = std::move(*min);
  // A missing nullable becomes true. An explicit false is kept, because value_or looks at whether
  // a value is present and not at what it is.
  c.nullable = nullable->value_or(true);
  return c;
}

// extract_string_map is told the argument name and puts it into its errors, so they are passed on
// without another prefix.
Result<FieldMetaData> make_metadata(const Args& args) {
  auto map = yaml_schemas::extract_string_map(args[0], "metadata");
  if (!map) return fail(std::move(map.error()));
  return FieldMetaData{std::move(*map)};
}

template <class R>
std::vector<PyGetSetDef> field_like_properties() {
  std::vector<PyGetSetDef> p;
  p.push_back(member_property<&R::constraints>("constraints"));
  p.push_back(member_property<&R::data_type>("data_type"));
  p.push_back(member_property<&R::description>("description"));
  p.push_back(member_property<&R::metadata>("metadata"));
  // Chosen by exact type, unlike make_field_like, which looks for a name member; a further record
  // type with a name would need this condition extended.
  if constexpr (std::is_same_v<R, Field>) p.push_back(member_property<&Field::name>("name"));
  p.push_back(member_property<&R::relates_to>("relates_to", kRelatesToDoc));
  p.push_back(member_property<&R::semantic_tags>("semantic_tags"));
  return p;
}

}  // namespace

// The definition is created on the heap and not deleted, so references to it stay valid while
// other static objects are being destroyed at exit. C++ guarantees that a function-local static is
// initialized once, even when several threads make the first call. The other def functions here
// follow the same pattern.
ClassDef& Binding<FieldConstraints>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<FieldConstraints>("FieldConstraints");
    // Lists the arguments in the order make_constraints reads them: max at 0, min at 1, nullable
    // at 2.
    d.text_signature = "(max, min, nullable)";
    d.constructor = &constructor<FieldConstraints, &make_constraints>;
    d.properties = {member_property<&FieldConstraints::max>("max", kBoundDoc),
                    member_property<&FieldConstraints::min>("min", kBoundDoc),
                    member_property<&FieldConstraints::nullable>("nullable")};
    return d;
  }());
  return def;
}

// No properties are added here, so the map is given at construction and is not offered as an
// attribute by this definition.
ClassDef& Binding<FieldMetaData>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<FieldMetaData>("FieldMetaData");
    d.text_signature = "(metadata)";
    d.constructor = &constructor<FieldMetaData, &make_metadata>;
    return d;
  }());
  return def;
}

ClassDef& Binding<Field>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<Field>("Field");
    d.text_signature = "(data_type, description, metadata, constraints, name, relates_to, semantic_tags)";
    // Instantiating the template with Field switches on the branch that reads name at index 4,
    // matching its fifth place in the signature.
    d.constructor = &constructor<Field, &make_field_like<Field>>;
    d.properties = field_like_properties<Field>();
    return d;
  }());
  return def;
}

// Shares the argument reader and the property list with Field, but the signature text is written
// by hand. A change to the reading order in make_field_like has to be repeated in both signatures.
ClassDef& Binding<Attribute>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<Attribute>("Attribute");
    d.text_signature = "(data_type, description, metadata, constraints, relates_to, semantic_tags)";
    d.doc = "A column/field in a data model";
    d.constructor = &constructor<Attribute, &make_field_like<Attribute>>;
    d.properties = field_like_properties<Attribute>();
    return d;
  }());
  return def;
}

}  // namespace kvt::py
