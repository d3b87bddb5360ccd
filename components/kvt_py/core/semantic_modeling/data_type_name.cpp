/*
 * Supplies what the Python binding of DataTypeName needs: the Python-side name, module, member
 * names and way of comparing. The explicit instantiation at the end is the one the header's extern
 * template promises, and it has to follow this specialization.
 */
#include "semantic_modeling/data_type_name.hpp"
#include "records/declared_binding.hpp"

#include "records/python_enum.hpp"

// A label only: members compare and hash as plain objects. No token list names them: the wire
// kinds spell several of them differently.
template <>
struct kvt::records::PyEnumOf<kvt::semantic_modeling::DataTypeName> {
  static constexpr std::string_view name = "DataTypeName";
  // Same order as the enumerators, so a position equals the enum value: "Int8" is at index 11 and
  // DataTypeName::Int8 is 11. A surplus name does not compile, but a missing one would leave an
  // empty last entry.
  static constexpr std::array<std::string_view, 42> members = {
      "String",     "Bool",          "Date",        "Date32",     "Date64",      "Double",    "Float",
      "Float16",    "Float32",       "Float64",     "Int",        "Int8",        "Int16",     "Int32",
      "Int64",      "Number",        "Utf8",        "Binary",     "FixedBinary", "LargeBinary", "LargeUtf8",
      "BinaryView", "StringView",    "Timestamp",   "Decimal128", "List",        "LargeList", "FixedList",
      "ListView",   "LargeListView", "Time32",      "Time64",     "Dictionary",  "Map",       "UInt",
      "UInt8",      "UInt16",        "UInt32",      "UInt64",     "Vector",      "Struct",    "Duration",
  };
  static constexpr std::string_view module = "kvt.core._bindings";
  static constexpr py::EnumCompare compare = py::EnumCompare::identity;
};

template struct kvt::py::Declared<kvt::semantic_modeling::DataTypeName>;
