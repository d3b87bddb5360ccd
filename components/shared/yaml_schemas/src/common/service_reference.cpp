#include "yaml_schemas/common/service_reference.hpp"

#include "result/try.hpp"
#include "python_binding/function.hpp"
#include "python_binding/args.hpp"

namespace kvt::yaml_schemas {

py::Result<py::Ref> wrap_service_reference(std::string name) { return py::wrap(ServiceReference{std::move(name)}); }

py::Result<std::string> extract_service_reference(PyObject* obj) {
  KVT_TRY_ASSIGN(v, py::Convert<ServiceReference>::extract(obj));
  return std::move(v.name);
}

namespace {

py::Result<ServiceReference> make_service_reference(std::string value) {
  return ServiceReference{std::move(value)};
}

}  // namespace

}  // namespace kvt::yaml_schemas

namespace kvt::py {

using yaml_schemas::ServiceReference;

ClassDef& Binding<ServiceReference>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<ServiceReference>("ServiceReference");
    d.text_signature = parameter_list({arg("value")});
    d.doc = "A reference to an infra profile service";
    d.constructor = &typed_constructor<ServiceReference, &yaml_schemas::make_service_reference>;
    d.properties = {member_property<&ServiceReference::name>("name")};
    return d;
  }());
  return def;
}

}  // namespace kvt::py
