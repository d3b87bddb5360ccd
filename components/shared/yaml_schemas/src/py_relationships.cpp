/*
 * Defines the Python classes for the two relationship unions: a base class for each, and one class
 * per variant. def() gives the base and variant_def() picks the variant class from a value's kind.
 * The definitions are built on first use, shared from then on, and never freed.
 */
#include "yaml_schemas/py_relationships.hpp"

namespace kvt::py {

using yaml_schemas::AttributeRelationshipType;
using yaml_schemas::ModelRelationshipType;
using yaml_schemas::RelationshipKind;

namespace {

// The definition is allocated and deliberately not owned by anyone, so references to it stay valid
// even while static objects are destroyed at exit. Call it once per name, through the functions
// below, since each call makes a new definition. "_0" is the variant's single field name.
template <class U>
ClassDef& variant(const char* name) {
  return *new ClassDef(variant_def<U>(name, {"_0"}));
}

ClassDef& attribute_reference() {
  // Initialising a function-local static happens once even with several threads, so callers always
  // get the same object.
  static ClassDef& d = variant<AttributeRelationshipType>("AttributeRelationshipType_Reference");
  return d;
}
ClassDef& attribute_derived() {
  static ClassDef& d = variant<AttributeRelationshipType>("AttributeRelationshipType_Derived");
  return d;
}
ClassDef& attribute_glossary_term() {
  static ClassDef& d = variant<AttributeRelationshipType>("AttributeRelationshipType_GlossaryTerm");
  return d;
}
ClassDef& model_reference() {
  static ClassDef& d = variant<ModelRelationshipType>("ModelRelationshipType_Reference");
  return d;
}
ClassDef& model_derived() {
  static ClassDef& d = variant<ModelRelationshipType>("ModelRelationshipType_Derived");
  return d;
}
ClassDef& model_glossary_term() {
  static ClassDef& d = variant<ModelRelationshipType>("ModelRelationshipType_GlossaryTerm");
  return d;
}

}  // namespace

// The table holds the addresses of the variant functions, not their results, so the variant
// definitions need not exist before the base. Its names are the short ones; the variant classes
// themselves carry the union's name as a prefix.
ClassDef& Binding<AttributeRelationshipType>::def() {
  static ClassDef& def = *new ClassDef(union_base_def<AttributeRelationshipType>(
      "AttributeRelationshipType", {{"Reference", &attribute_reference},
                                    {"Derived", &attribute_derived},
                                    {"GlossaryTerm", &attribute_glossary_term}}));
  return def;
}

// Maps a value to its variant class. A new RelationshipKind needs a case here as well as an entry
// in def(), or its values would be given the glossary term class.
ClassDef& Binding<AttributeRelationshipType>::variant_def(const AttributeRelationshipType& value) {
  switch (value.kind) {
    case RelationshipKind::Reference: return attribute_reference();
    case RelationshipKind::Derived: return attribute_derived();
    // Leaves the switch so that the function ends in a return on every path.
    case RelationshipKind::GlossaryTerm: break;
  }
  return attribute_glossary_term();
}

ClassDef& Binding<ModelRelationshipType>::def() {
  static ClassDef& def = *new ClassDef(union_base_def<ModelRelationshipType>(
      "ModelRelationshipType",
      {{"Reference", &model_reference}, {"Derived", &model_derived}, {"GlossaryTerm", &model_glossary_term}}));
  return def;
}

// Same mapping as for attributes, but to the model classes; the two sets share kinds and not
// definitions.
ClassDef& Binding<ModelRelationshipType>::variant_def(const ModelRelationshipType& value) {
  switch (value.kind) {
    case RelationshipKind::Reference: return model_reference();
    case RelationshipKind::Derived: return model_derived();
    case RelationshipKind::GlossaryTerm: break;
  }
  return model_glossary_term();
}

}  // namespace kvt::py
