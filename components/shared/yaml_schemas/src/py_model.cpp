/*
 * Builds the Python classes for model references, model metadata, the visibility enum, models and
 * model collections, and converts an optional collection argument. The make functions read
 * constructor arguments by index and stop at the first failure, while from_dict, to_dict and
 * to_yaml pass the work to the reader and writers in yaml_schemas. The def functions tie these to
 * names, so argument indexes and signature texts have to change together.
 */
#include "yaml_schemas/py_model.hpp"

#include "yaml_schemas/model_writers.hpp"
#include "yaml_schemas/py_field.hpp"
#include "yaml_schemas/py_model_reader.hpp"
#include "records/python_class.hpp"
#include "yaml_schemas/relationships/py_relationship_types.hpp"
#include "yaml_schemas/py_sampling.hpp"

namespace kvt::yaml_schemas {

// Failures are labelled with the fixed name models, so this suits an argument of that name.
py::Result<std::optional<Models>> extract_optional_models(PyObject* obj) {
  auto v = py::extract<std::optional<Models>>(obj);
  if (!v) return py::fail(py::argument_error("models", std::move(v.error())));
  return v;
}

}  // namespace kvt::yaml_schemas

namespace kvt::py {

using yaml_schemas::Attribute;
using yaml_schemas::DataModelReference;
using yaml_schemas::DataModelVisibility;
using yaml_schemas::Model;
using yaml_schemas::ModelMetadata;
using yaml_schemas::ModelRelationshipType;
using yaml_schemas::Models;

namespace {

Result<DataModelReference> make_reference(const Args& args) {
  auto text = args.get<std::string>(0);
  if (!text) return fail(std::move(text.error()));
  // The name check reports a plain message, which must be turned into an exception here; the
  // conversion error above can be passed on directly.
  auto checked = yaml_schemas::check_model_name(std::move(*text));
  if (!checked) return fail(exception_from_message(std::move(checked.error())));
  return std::move(*checked);
}

// Both flags stay optional, so an argument left unset remains distinct from an explicit false. The
// braces fill ModelMetadata by position, collection first and deprecated second, so reordering its
// members would swap the two without a compile error.
Result<ModelMetadata> make_metadata(const Args& args) {
  auto collection = args.optional<bool>(0);
  if (!collection) return fail(std::move(collection.error()));
  auto deprecated = args.optional<bool>(1);
  if (!deprecated) return fail(std::move(deprecated.error()));
  return ModelMetadata{*collection, *deprecated};
}

// attributes at 0 and name at 1 go through get and must convert; description, sampling and
// metadata at 2 to 4 may be left unset. Errors surface in index order, so a bad attributes value
// hides a bad name.
Result<Model> make_model(const Args& args) {
  Model m;
  auto attributes = args.get<yaml_schemas::OrderedMap<Attribute>>(0);
  if (!attributes) return fail(std::move(attributes.error()));
  m.attributes = std::move(*attributes);
  auto name = args.get<DataModelReference>(1);
  if (!name) return fail(std::move(name.error()));
  m.name = std::move(*name);
  auto description = args.optional<std::string>(2);
  if (!description) return fail(std::move(description.error()));
  m.description = std::move(*description);
  auto sampling = args.optional<yaml_schemas::Sampling>(3);
  if (!sampling) return fail(std::move(sampling.error()));
  m.sampling = *sampling;
  auto metadata = args.optional<ModelMetadata>(4);
  if (!metadata) return fail(std::move(metadata.error()));
  m.metadata = *metadata;
  // None gives no relationships here; the property setter refuses it.
  if (args[5] != Py_None) {
    auto relates_to = args.get<std::vector<ModelRelationshipType>>(5);
    if (!relates_to) return fail(std::move(relates_to.error()));
    m.relates_to = std::move(*relates_to);
  }
  return m;
}

Result<Models> make_models(const Args& args) {
  auto api_version = args.get<std::string>(0);
  if (!api_version) return fail(std::move(api_version.error()));
  auto models = args.get<std::vector<Model>>(1);
  if (!models) return fail(std::move(models.error()));
  // Filled by position as well: the version text has to stay the first member of Models and the
  // list the second.
  return Models{std::move(*api_version), std::move(*models)};
}

Result<Ref> from_dict(const Args& args) {
  auto model = yaml_schemas::model_from_py_dict(args[0]);
  // The reader has its own error type, which into_python converts before it can be returned as a
  // Python failure.
  if (!model) return fail(std::move(model.error()).into_python());
  return wrap(std::move(*model));
}

Result<Ref> to_dict(const Models& models) { return yaml_schemas::models_to_py_dict(models); }

// The writer reports failure as plain text, so the prefix is added and the exception made here.
// The text becomes a Python string after the whole document has been written, so a failure yields
// no partial YAML.
Result<Ref> to_yaml(const Models& models) {
  auto text = yaml_schemas::models_to_yaml(models);
  if (!text) return fail(exception_from_message("YAML serialization error: " + text.error()));
  return make_str(*text);
}

}  // namespace

ClassDef& Binding<DataModelReference>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<DataModelReference>("DataModelReference");
    // The argument is shown as url, though make_reference checks it as a model name and the
    // property below returns it as name.
    d.text_signature = "(url)";
    d.doc = "Name of the data model";
    d.constructor = &constructor<DataModelReference, &make_reference>;
    d.properties = {member_property<&DataModelReference::name>("name")};
    return d;
  }());
  return def;
}

ClassDef& Binding<ModelMetadata>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<ModelMetadata>("ModelMetadata");
    // Must keep the order in which make_metadata reads: document_collection at 0, deprecated at 1.
    d.text_signature = "(document_collection, deprecated)";
    d.constructor = &constructor<ModelMetadata, &make_metadata>;
    d.properties = {member_property<&ModelMetadata::document_collection>("document_collection"),
                    member_property<&ModelMetadata::deprecated>("deprecated")};
    return d;
  }());
  return def;
}

// An enum needs no make function or signature here: enum_class_def returns the whole definition,
// and the identity option asks for members to be compared as objects.
ClassDef& Binding<DataModelVisibility>::def() {
  static ClassDef& def =
      *new ClassDef(enum_class_def<DataModelVisibility>("DataModelVisibility", {.identity = true}));
  return def;
}

ClassDef& Binding<Model>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<Model>("Model");
    d.text_signature = "(attributes, name, description, sampling, metadata, relates_to)";
    d.doc = "A single Korvanta model";
    d.constructor = &constructor<Model, &make_model>;
    // Properties are found by name, so this order is free to differ from the signature:
    // description precedes name here and follows it there.
    d.properties = {
        member_property<&Model::attributes>("attributes", "Attributes (columns/fields) that exist within this data model."),
        member_property<&Model::description>("description"),
        member_property<&Model::name>("name"),
        member_property<&Model::sampling>("sampling"),
        member_property<&Model::metadata>("metadata"),
        member_property<&Model::relates_to>("relates_to"),
    };
    // Static because it creates a model and has no instance to work on.
    d.methods = {static_method<Model, "from_dict", "(dict)", &from_dict>(d)};
    return d;
  }());
  return def;
}

ClassDef& Binding<Models>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<Models>("Models");
    d.text_signature = "(api_version, models)";
    d.doc = "Korvanta runtime Models";
    d.constructor = &constructor<Models, &make_models>;
    // Both methods take the collection by const reference, so writing it leaves it unchanged. No
    // properties are added to this class, which makes these two the way to get the content out.
    d.methods = {noargs_method<Models, "to_dict", &to_dict>(d), noargs_method<Models, "to_yaml", &to_yaml>(d)};
    return d;
  }());
  return def;
}

}  // namespace kvt::py
