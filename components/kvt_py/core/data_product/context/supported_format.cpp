/*
 * Publishes the file formats as a Python enum, with one name table serving both the member names
 * and to_string.
 */
#include "data_product/context/supported_format.hpp"

#include "records/declared_binding.hpp"
#include "records/python_enum.hpp"

namespace kvt::kvt_py {

// The enum value is the table index, so PARQUET, being 1, gives "parquet"; reordering either list
// alone would mismatch them.
std::string_view to_string(SupportedFormat format) { return kSupportedFormatNames[static_cast<std::size_t>(format)]; }

namespace {

py::Result<py::Ref> format_to_string(const SupportedFormat& format) { return py::make_str(to_string(format)); }

}  // namespace

}  // namespace kvt::kvt_py

template <>
struct kvt::records::PyEnumOf<kvt::kvt_py::SupportedFormat> {
  static constexpr std::string_view name = "SupportedFormat";
  static constexpr const auto& tokens = kvt_py::kSupportedFormatNames;
  // Turns the token "csv" into the member CSV, while to_string() still gives "csv".
  static constexpr MemberSpelling spelling = MemberSpelling::upper;
  static constexpr std::string_view module = "kvt.core._bindings";
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {py::noargs_method<kvt_py::SupportedFormat, "to_string", &kvt_py::format_to_string>(d)};
  }
};

template struct kvt::py::Declared<kvt::kvt_py::SupportedFormat>;
