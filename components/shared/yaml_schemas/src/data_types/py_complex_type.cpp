// ComplexType and its fourteen variant classes ComplexType_X, reached as ComplexType.X. Each
// instance holds one immutable value of its own variant; constructors copy their arguments and
// every property read returns a new object made from a copy.
#include "records/python_union.hpp"
#include "yaml_schemas/models/py_model_schemas.hpp"
#include "yaml_schemas/data_types/py_data_type.hpp"
#include "yaml_schemas/models/py_field.hpp"
#include "records/declared_binding.hpp"

template <>
struct kvt::records::PyUnionOf<kvt::yaml_schemas::ComplexType> {
  using CT = yaml_schemas::ComplexType;
  static constexpr std::string_view name = "ComplexType";
  static constexpr auto storage = &CT::value;
  static constexpr const auto& names = yaml_schemas::kComplexTypeVariantNames;
  // The variant classes in the order of the alternatives, named as the variants.
  static constexpr auto variants = std::tuple{
      fields_class<CT::FixedBinary>(names[0], member<&CT::FixedBinary::length>("length")),
      fields_class<CT::Timestamp>(names[1], member<&CT::Timestamp::timezone>("timezone"),
                                  member<&CT::Timestamp::unit>("unit")),
      fields_class<CT::Duration>(names[2], member<&CT::Duration::unit>("unit")),
      fields_class<CT::Time32>(names[3], member<&CT::Time32::unit>("unit")),
      fields_class<CT::Time64>(names[4], member<&CT::Time64::unit>("unit")),
      fields_class<CT::List>(names[5], member<&CT::List::value_type>("value_type")),
      fields_class<CT::LargeList>(names[6], member<&CT::LargeList::value_type>("value_type")),
      fields_class<CT::ListView>(names[7], member<&CT::ListView::value_type>("value_type")),
      fields_class<CT::LargeListView>(names[8], member<&CT::LargeListView::value_type>("value_type")),
      fields_class<CT::Struct>(names[9], member<&CT::Struct::fields>("fields")),
      fields_class<CT::Decimal128>(names[10], member<&CT::Decimal128::precision>("precision"),
                                   member<&CT::Decimal128::scale>("scale")),
      fields_class<CT::Map>(names[11], member<&CT::Map::key_type>("key_type"), member<&CT::Map::value_type>("value_type")),
      fields_class<CT::Dictionary>(names[12], member<&CT::Dictionary::key_type>("key_type"),
                                   member<&CT::Dictionary::value_type>("value_type")),
      fields_class<CT::VectorEmbeddings>(names[13], member<&CT::VectorEmbeddings::dimensions>("dimensions")),
  };

  // Nesting grows one level per constructor call; refusing past the bound keeps every later
  // recursive walk of the value (copy, compare, hash, write, drop) within the stack.
  static py::Result<CT> validate(CT made) {
    if (yaml_schemas::nesting_depth(made) > yaml_schemas::kMaxDataTypeDepth)
      return py::fail(py::value_error("data types nest at most " + std::to_string(yaml_schemas::kMaxDataTypeDepth) +
                                      " levels deep"));
    return made;
  }
};

namespace kvt::python_binding {

using yaml_schemas::ComplexType;

template struct DeclaredUnion<ComplexType>;

}  // namespace kvt::python_binding

