/*
 * Describes the Relationship record and the Predicate enum to the Python binding layer. The
 * specializations hold only compile-time tables, and the explicit instantiations of the two
 * Declared templates build the binding code from them. Each specialization has to stand before its
 * instantiation, because a template cannot be specialized once it has been implicitly
 * instantiated.
 */
#include "yaml_schemas/relationships/py_relationship.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_enum.hpp"
#include "yaml_schemas/relationships/py_references.hpp"

template <>
struct kvt::records::PyClassOf<kvt::yaml_schemas::Relationship> {
  using T = yaml_schemas::Relationship;
  static constexpr std::string_view name = "Relationship";
  static constexpr auto params = std::tuple{param<&T::data_product>("data_product"), param<&T::model>("model"),
                                            param<&T::relationship_type>("relationship_type")};
  // Names the same three members as params, so each value passed in can also be read back.
  static constexpr auto properties = std::tuple{property<&T::data_product>("data_product"),
                                                property<&T::model>("model"),
                                                property<&T::relationship_type>("relationship_type")};
};

namespace kvt::python_binding {

using yaml_schemas::Predicate;
using yaml_schemas::Relationship;

template struct Declared<Relationship>;

}  // namespace kvt::python_binding

template <>
struct kvt::records::PyEnumOf<kvt::yaml_schemas::Predicate> {
  static constexpr std::string_view name = "Predicate";
  static constexpr std::array<std::string_view, 3> members{"SameAs", "Derived", "GlossaryTerm"};
  static constexpr py::EnumCompare compare = py::EnumCompare::identity;
};

template struct kvt::py::Declared<kvt::yaml_schemas::Predicate>;
