#include "yaml_schemas/relationships/py_relationship.hpp"

#include "records/python_class.hpp"
#include "yaml_schemas/relationships/py_references.hpp"

namespace kvt::py {

using yaml_schemas::Predicate;
using yaml_schemas::Relationship;

ClassDef& Binding<Predicate>::def() {
  static ClassDef& def = *new ClassDef(enum_class_def<Predicate>("Predicate", {.identity = true}));
  return def;
}

ClassDef& Binding<Relationship>::def() {
  using T = Relationship;
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<T>("Relationship");
    d.text_signature = "(data_product, model, relationship_type)";
    d.constructor = &constructor<T, &records::construct<T, records::param<&T::data_product>, records::param<&T::model>,
                                                         records::param<&T::relationship_type>>>;
    d.properties = {records::property<&T::data_product>("data_product"), records::property<&T::model>("model"),
                    records::property<&T::relationship_type>("relationship_type")};
    return d;
  }());
  return def;
}

}  // namespace kvt::py
