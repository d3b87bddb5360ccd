#pragma once
#include <array>
#include <string_view>

#include "python_binding/enum.hpp"

namespace kvt::kvt_py {

// The output file formats, in their fixed order.
enum class SupportedFormat : unsigned char { CSV, PARQUET, JSON, PDF };

std::string_view to_string(SupportedFormat format);

}  // namespace kvt::kvt_py

template <>
struct kvt::py::Binding<kvt::kvt_py::SupportedFormat> {
  static constexpr std::array<std::string_view, 4> members = {"CSV", "PARQUET", "JSON", "PDF"};
  static ClassDef& def();
  static Result<Ref> to_python(kvt::kvt_py::SupportedFormat value) { return enum_member(value); }
};
