#include "data_product/context/supported_format.hpp"

namespace kvt::kvt_py {

std::string_view to_string(SupportedFormat format) {
  switch (format) {
    case SupportedFormat::CSV: return "csv";
    case SupportedFormat::PARQUET: return "parquet";
    case SupportedFormat::JSON: return "json";
    case SupportedFormat::PDF: return "pdf";
  }
  return "";
}

}  // namespace kvt::kvt_py

namespace kvt::python_binding {

using kvt_py::SupportedFormat;

namespace {

Result<Ref> format_to_string(const SupportedFormat& format) { return make_str(kvt_py::to_string(format)); }

}  // namespace

ClassDef& Binding<SupportedFormat>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = enum_class_def<SupportedFormat>("SupportedFormat");
    d.module = "kvt.core._bindings";
    d.methods = {noargs_method<SupportedFormat, "to_string", &format_to_string>(d)};
    return d;
  }());
  return def;
}

}  // namespace kvt::python_binding
