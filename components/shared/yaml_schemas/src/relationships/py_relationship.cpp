#include "yaml_schemas/relationships/py_relationship.hpp"

#include "records/python_class.hpp"
#include "yaml_schemas/relationships/py_references.hpp"

template <>
struct kvt::records::PyClassOf<kvt::yaml_schemas::Relationship> {
  using T = yaml_schemas::Relationship;
  static constexpr std::string_view name = "Relationship";
  static constexpr auto params = std::tuple{param<&T::data_product>("data_product"), param<&T::model>("model"),
                                            param<&T::relationship_type>("relationship_type")};
  static constexpr auto properties = std::tuple{property<&T::data_product>("data_product"),
                                                property<&T::model>("model"),
                                                property<&T::relationship_type>("relationship_type")};
};

namespace kvt::python_binding {

using yaml_schemas::Predicate;
using yaml_schemas::Relationship;

ClassDef& Binding<Predicate>::def() {
  static ClassDef& def = *new ClassDef(enum_class_def<Predicate>("Predicate", {.identity = true}));
  return def;
}

ClassDef& Binding<Relationship>::def() { return records::PyClass<Relationship>::def(); }

}  // namespace kvt::python_binding
