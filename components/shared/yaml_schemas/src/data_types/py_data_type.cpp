// DataType as a Python tagged union: DataType_PrimitiveType and DataType_ComplexType, each holding
// one immutable data type; structural == and !=, a stable hash, and the module functions
// box_data_type and box_field.
#include "yaml_schemas/data_types/py_data_type.hpp"

#include "result/try.hpp"
#include "python_binding/module.hpp"
#include "python_binding/function.hpp"
#include "yaml_schemas/models/py_field.hpp"

namespace kvt::python_binding {

using yaml_schemas::ComplexType;
using yaml_schemas::DataType;
using yaml_schemas::PrimitiveType;

namespace {

Result<Ref> held_value(const DataType& value) {
  if (const auto* p = value.primitive()) return Convert<PrimitiveType>::to_python(*p);
  return yaml_schemas::complex_type_into_py(*value.complex());
}

Result<DataType> make_primitive(PrimitiveType value) { return DataType(value); }

Result<DataType> make_complex(ComplexType value) { return DataType(std::move(value)); }

ClassDef tuple_variant_class_def(const char* name, newfunc constructor) {
  ClassDef d = variant_def<DataType>(name, {"_0"});
  d.text_signature = "(_0)";
  d.constructor = constructor;
  add_tuple_variant_members<DataType, &held_value>(d);
  return d;
}

ClassDef& primitive_variant_class() {
  static ClassDef& def = *new ClassDef(tuple_variant_class_def(
      "DataType_PrimitiveType", &typed_constructor<DataType, &make_primitive, &primitive_variant_class>));
  return def;
}

ClassDef& complex_variant_class() {
  static ClassDef& def = *new ClassDef(tuple_variant_class_def(
      "DataType_ComplexType", &typed_constructor<DataType, &make_complex, &complex_variant_class>));
  return def;
}

// The few names DataType.from_str knows; a smaller vocabulary than the file readers', with
// "boolean" as a second name for bool.
std::optional<PrimitiveType> parse_data_type_name(std::string_view text) {
  if (text == "string") return PrimitiveType::String;
  if (text == "number") return PrimitiveType::Number;
  if (text == "date") return PrimitiveType::Date;
  if (text == "bool" || text == "boolean") return PrimitiveType::Bool;
  return std::nullopt;
}

Result<DataType> from_str(std::string_view s) {
  auto type = parse_data_type_name(s);
  if (!type) return fail(type_error("Unknown value `" + std::string(s) + "`"));
  return DataType(*type);
}

Result<Ref> to_dict(const DataType& value) { return yaml_schemas::data_type_into_py(value); }

Result<std::string_view> to_python_type(const DataType& value) {
  const PrimitiveType* p = value.primitive();
  std::string_view name = "str";
  if (p != nullptr && *p == PrimitiveType::Bool) name = "bool";
  if (p != nullptr && *p == PrimitiveType::Date) name = "date";
  if (p != nullptr && *p == PrimitiveType::Number) name = "int";
  return name;
}

Result<std::optional<std::string_view>> python_import_code(const DataType& value) {
  const PrimitiveType* p = value.primitive();
  if (p != nullptr && *p == PrimitiveType::Date) return std::string_view("from datetime import date");
  return std::nullopt;
}

Py_hash_t data_type_hash(const DataType& value) { return yaml_schemas::stable_hash(value); }

std::optional<bool> data_type_compare(const DataType& a, const DataType& b, int op) {
  if (op == Py_EQ) return a == b;
  if (op == Py_NE) return !(a == b);
  return std::nullopt;
}

// Each gives a new object of the argument's own class holding a copy of its value.
Result<DataType> box_data_type(DataType data_type) { return data_type; }

Result<yaml_schemas::Field> box_field(yaml_schemas::Field field) { return field; }

}  // namespace

ClassDef& Binding<DataType>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = union_base_def<DataType>(
        "DataType", {{"PrimitiveType", &primitive_variant_class}, {"ComplexType", &complex_variant_class}});
    d.methods = {
        typed_static_method<DataType, "from_str", &from_str>(d, nullptr, arg("s")),
        noargs_method<DataType, "to_dict", &to_dict>(d),
        noargs_method<DataType, "to_python_type", &to_python_type>(d),
        noargs_method<DataType, "python_import_code", &python_import_code>(d),
    };
    d.slots = {
        {Py_tp_hash, reinterpret_cast<void*>(&hash_slot<DataType, &data_type_hash>)},
        {Py_tp_richcompare, reinterpret_cast<void*>(&richcompare_slot<DataType, &data_type_compare>)},
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<DataType>::variant_def(const DataType& value) {
  return value.is_primitive() ? primitive_variant_class() : complex_variant_class();
}

}  // namespace kvt::python_binding

namespace kvt::yaml_schemas {

py::Result<py::Ref> data_type_into_py(DataType value) { return py::wrap<DataType>(std::move(value)); }

py::Result<DataType> extract_data_type(PyObject* obj) { return py::Convert<DataType>::extract(obj); }

PyMethodDef& box_data_type_def() {
  return py::function<"box_data_type", &kvt::py::box_data_type>(py::arg("data_type"));
}

PyMethodDef& box_field_def() { return py::function<"box_field", &kvt::py::box_field>(py::arg("field")); }

}  // namespace kvt::yaml_schemas
