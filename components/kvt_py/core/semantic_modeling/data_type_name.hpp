#pragma once
// The label of a modeling DataType: which constructor made it. One member per wire kind except
// VectorEmbeddings, with String moved to the front.
#include <array>
#include <cstdint>
#include <string_view>

#include "python_binding/enum.hpp"

namespace kvt::semantic_modeling {

enum class DataTypeName : std::uint8_t {
  String, Bool, Date, Date32, Date64, Double, Float, Float16, Float32, Float64, Int, Int8, Int16, Int32, Int64,
  Number, Utf8, Binary, FixedBinary, LargeBinary, LargeUtf8, BinaryView, StringView, Timestamp, Decimal128, List,
  LargeList, FixedList, ListView, LargeListView, Time32, Time64, Dictionary, Map, UInt, UInt8, UInt16, UInt32,
  UInt64, Vector, Struct, Duration,
};

}  // namespace kvt::semantic_modeling

template <>
struct kvt::py::Binding<kvt::semantic_modeling::DataTypeName> : kvt::py::Declared<kvt::semantic_modeling::DataTypeName> {};
extern template struct kvt::py::Declared<kvt::semantic_modeling::DataTypeName>;
