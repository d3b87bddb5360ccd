#include "data_product/context/supported_format.hpp"

namespace kvt::core {

std::string_view to_string(SupportedFormat format) {
  switch (format) {
    case SupportedFormat::CSV: return "csv";
    case SupportedFormat::PARQUET: return "parquet";
    case SupportedFormat::JSON: return "json";
    case SupportedFormat::PDF: return "pdf";
  }
  return "";
}

}  // namespace kvt::core

namespace kvt::py {

using core::SupportedFormat;

namespace {

Result<Ref> format_to_string(const SupportedFormat& format) { return make_str(core::to_string(format)); }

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

}  // namespace kvt::py
