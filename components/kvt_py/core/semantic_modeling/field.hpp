#pragma once
// The modeling Field: one column of a model as user code declares it.
#include <optional>
#include <string>

#include "kvt_driver_wire_types/model.hpp"
#include "semantic_modeling/data_type.hpp"

namespace kvt::semantic_modeling {

struct Field {
  DataType data_type;
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<wire::Metadata> metadata;
};

// The wire field a Field stands for inside a list, map or struct type: no name becomes "", the
// label is dropped and there are no constraints.
wire::Field to_wire_field(Field field);

}  // namespace kvt::semantic_modeling

template <>
struct kvt::py::Binding<kvt::semantic_modeling::Field> : kvt::py::Declared<kvt::semantic_modeling::Field> {};
extern template struct kvt::py::Declared<kvt::semantic_modeling::Field>;
