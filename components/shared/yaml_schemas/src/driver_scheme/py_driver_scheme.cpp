#include "yaml_schemas/driver_scheme/py_driver_scheme.hpp"

namespace kvt::py {

using yaml_schemas::driver_scheme::DriverScheme;

namespace {

Result<Ref> from_string(const Args& args) {
  auto text = extract_str_view(args[0]);
  if (!text) return fail(argument_error(args.name(0), std::move(text.error())));
  auto scheme = yaml_schemas::driver_scheme::parse_driver_scheme(*text);
  if (!scheme) {
    return fail(exception_from_message(std::string(yaml_schemas::driver_scheme::driver_scheme_error_text(scheme.error()))));
  }
  return wrap(std::move(*scheme));
}

Result<Ref> name(const DriverScheme& s) { return make_str(s.name); }
Result<Ref> version(const DriverScheme& s) { return make_str(s.version_text()); }
Result<Ref> namespace_(const DriverScheme& s) { return make_str(s.namespace_); }

}  // namespace

ClassDef& Binding<DriverScheme>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<DriverScheme>("DriverScheme");
    d.methods = {static_method<DriverScheme, "from_string", "(value)", &from_string>(d)};
    d.properties = {
        PyGetSetDef{"name", &getter<DriverScheme, &name>, nullptr, nullptr, nullptr},
        PyGetSetDef{"version", &getter<DriverScheme, &version>, nullptr, nullptr, nullptr},
        PyGetSetDef{"namespace", &getter<DriverScheme, &namespace_>, nullptr, nullptr, nullptr},
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
