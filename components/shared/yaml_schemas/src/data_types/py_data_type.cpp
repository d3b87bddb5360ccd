// DataType as a Python tagged union: DataType_PrimitiveType and DataType_ComplexType, each holding
// one immutable data type; structural == and !=, a stable hash, and the module functions
// box_data_type and box_field.
#include "yaml_schemas/data_types/py_data_type.hpp"
#include "yaml_schemas/models/py_model_schemas.hpp"
#include "records/declared_binding.hpp"

#include "result/try.hpp"
#include "python_binding/module.hpp"
#include "python_binding/function.hpp"
#include "records/python_union.hpp"
#include "yaml_schemas/models/py_field.hpp"

namespace kvt::python_binding {

using yaml_schemas::ComplexType;
using yaml_schemas::DataType;
using yaml_schemas::PrimitiveType;

namespace {

Result<Ref> held_value(const DataType& value) {
  if (const auto* p = value.primitive()) return Convert<PrimitiveType>::to_python(*p);
  return py::wrap<ComplexType>(*value.complex());
}

Result<DataType> make_primitive(PrimitiveType value) { return DataType(value); }

Result<DataType> make_complex(ComplexType value) { return DataType(std::move(value)); }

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

Result<Ref> to_dict(const DataType& value) { return py::wrap<DataType>(value); }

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

// Each gives a new object of the argument's own class holding a copy of its value.
Result<DataType> box_data_type(DataType data_type) { return data_type; }

Result<yaml_schemas::Field> box_field(yaml_schemas::Field field) { return field; }

}  // namespace

}  // namespace kvt::python_binding

// The two variant classes hold a primitive type or a complex type as `_0`; the base class reads,
// compares and hashes either.
template <>
struct kvt::records::PyUnionOf<kvt::yaml_schemas::DataType> {
  static constexpr std::string_view name = "DataType";
  static constexpr auto variants = std::tuple{
      tuple_class<&py::make_primitive, &py::held_value>("PrimitiveType"),
      tuple_class<&py::make_complex, &py::held_value>("ComplexType"),
  };
  static std::size_t variant_of(const yaml_schemas::DataType& value) { return value.is_primitive() ? 0 : 1; }
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    using yaml_schemas::DataType;
    return {
        py::typed_static_method<DataType, "from_str", &py::from_str>(d, nullptr, py::arg("s")),
        py::noargs_method<DataType, "to_dict", &py::to_dict>(d),
        py::noargs_method<DataType, "to_python_type", &py::to_python_type>(d),
        py::noargs_method<DataType, "python_import_code", &py::python_import_code>(d),
    };
  }
  static Py_hash_t hash(const yaml_schemas::DataType& value) { return yaml_schemas::stable_hash(value); }
  // Equality only: the other comparisons are NotImplemented.
  static std::optional<bool> compare(const yaml_schemas::DataType& a, const yaml_schemas::DataType& b, int op) {
    if (op == Py_EQ) return a == b;
    if (op == Py_NE) return !(a == b);
    return std::nullopt;
  }
};

namespace kvt::python_binding {

template struct DeclaredUnion<DataType>;

}  // namespace kvt::python_binding

namespace kvt::yaml_schemas {


PyMethodDef& box_data_type_def() {
  return py::function<"box_data_type", &kvt::py::box_data_type>(py::arg("data_type"));
}

PyMethodDef& box_field_def() { return py::function<"box_field", &kvt::py::box_field>(py::arg("field")); }

}  // namespace kvt::yaml_schemas
