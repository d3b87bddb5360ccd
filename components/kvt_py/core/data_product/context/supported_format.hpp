#pragma once
#include <array>
#include <string_view>

#include "python_binding/enum.hpp"

namespace kvt::kvt_py {

// The output file formats, in their fixed order, and their names (the Python members are the
// names in capitals).
enum class SupportedFormat : unsigned char { CSV, PARQUET, JSON, PDF };
inline constexpr std::array<std::string_view, 4> kSupportedFormatNames = {"csv", "parquet", "json", "pdf"};

std::string_view to_string(SupportedFormat format);

}  // namespace kvt::kvt_py

template <>
struct kvt::py::Binding<kvt::kvt_py::SupportedFormat> : kvt::py::Declared<kvt::kvt_py::SupportedFormat> {
  // Conversions give the class attributes themselves.
  static Result<Ref> to_python(kvt::kvt_py::SupportedFormat value) { return enum_member(value); }
};
extern template struct kvt::py::Declared<kvt::kvt_py::SupportedFormat>;
