#pragma once
// The modeling DataType: a wire data type with the DataTypeName label of the constructor that
// made it. The label decides the Python type name and the hash; to_dict shows the wire part.
#include "kvt_driver_wire_types/data_type.hpp"
#include "semantic_modeling/data_type_name.hpp"

namespace kvt::semantic_modeling {

struct DataType {
  wire::DataType wire;
  DataTypeName name;
};

}  // namespace kvt::semantic_modeling

template <>
struct kvt::py::Binding<kvt::semantic_modeling::DataType> : kvt::py::Declared<kvt::semantic_modeling::DataType> {};
extern template struct kvt::py::Declared<kvt::semantic_modeling::DataType>;
