#include "semantic_modeling/data_type.hpp"

#include "kvt_driver_wire_types/py_forms.hpp"
#include "result/try.hpp"
#include "semantic_modeling/field.hpp"
#include "stable_hash/siphash.hpp"

namespace kvt::semantic_modeling {

namespace py = kvt::py;
using py::fail;
using py::Ref;
using py::Result;
using wire::TypeKind;

namespace {

// Every constructor checks the depth of what it built, so that a type nested in a loop cannot
// grow past what the recursive copies, comparisons and conversions handle.
Result<Ref> make(wire::DataType type, DataTypeName name) {
  if (type.depth() > wire::kMaxDataTypeDepth)
    return fail(py::PythonError(PyExc_RecursionError, "maximum nesting depth of data types exceeded"));
  return py::wrap<DataType>(DataType{std::move(type), name});
}

template <TypeKind Kind, DataTypeName Name>
Result<Ref> plain(const py::Args&) {
  return make(wire::DataType::plain(Kind), Name);
}

Result<wire::DurationUnit> unit_argument(const py::Args& args, size_t i) {
  auto unit = wire::duration_unit_from_py(args[i]);
  if (!unit) return fail(py::argument_error(args.name(i), std::move(unit.error())));
  return unit;
}

Result<wire::Field> field_argument(const py::Args& args, size_t i) {
  KVT_TRY_ASSIGN(field, args.get<Field>(i));
  return to_wire_field(std::move(field));
}

Result<Ref> binary(const py::Args& args) {
  KVT_TRY_ASSIGN(length, args.optional<std::int32_t>(0));
  // A fixed-size binary still carries the Binary label.
  if (length) return make(wire::DataType::fixed_binary(*length), DataTypeName::Binary);
  return make(wire::DataType::plain(TypeKind::Binary), DataTypeName::Binary);
}

Result<Ref> timestamp(const py::Args& args) {
  KVT_TRY_ASSIGN(unit, unit_argument(args, 0));
  KVT_TRY_ASSIGN(timezone, args.optional<std::string>(1));
  return make(wire::DataType::timestamp(unit, std::move(timezone)), DataTypeName::Timestamp);
}

Result<Ref> decimal(const py::Args& args) {
  // Precision and scale are 8-bit on the wire; a value outside 0..255 is refused rather than
  // silently cut to its low byte.
  KVT_TRY_ASSIGN(precision, args.get<std::uint8_t>(0));
  KVT_TRY_ASSIGN(scale, args.optional<std::uint8_t>(1));
  return make(wire::DataType::decimal128(precision, scale.value_or(0)), DataTypeName::Decimal128);
}

Result<Ref> list(const py::Args& args) {
  KVT_TRY_ASSIGN(value, field_argument(args, 0));
  KVT_TRY_ASSIGN(length, args.optional<std::int32_t>(1));
  if (length) return make(wire::DataType::fixed_list(std::move(value), *length), DataTypeName::FixedList);
  return make(wire::DataType::list_of(TypeKind::List, std::move(value)), DataTypeName::List);
}

// list_view and large_list_view build the plain list kinds: the view kinds have no constructor.
template <TypeKind Kind, DataTypeName Name>
Result<Ref> list_like(const py::Args& args) {
  KVT_TRY_ASSIGN(value, field_argument(args, 0));
  return make(wire::DataType::list_of(Kind, std::move(value)), Name);
}

template <TypeKind Kind, DataTypeName Name>
Result<Ref> with_unit(const py::Args& args) {
  KVT_TRY_ASSIGN(unit, unit_argument(args, 0));
  return make(wire::DataType::with_unit(Kind, unit), Name);
}

Result<Ref> map(const py::Args& args) {
  KVT_TRY_ASSIGN(key, field_argument(args, 0));
  KVT_TRY_ASSIGN(value, field_argument(args, 1));
  return make(wire::DataType::map(std::move(key), std::move(value)), DataTypeName::Map);
}

Result<Ref> dictionary(const py::Args& args) {
  KVT_TRY_ASSIGN(key, args.get<DataType>(0));
  KVT_TRY_ASSIGN(value, args.get<DataType>(1));
  return make(wire::DataType::dictionary(std::move(key.wire), std::move(value.wire)), DataTypeName::Dictionary);
}

Result<Ref> struct_of(const py::Args& args) {
  KVT_TRY_ASSIGN(fields, args.get<std::vector<Field>>(0));
  std::vector<wire::Field> wire_fields;
  wire_fields.reserve(fields.size());
  for (Field& f : fields) wire_fields.push_back(to_wire_field(std::move(f)));
  return make(wire::DataType::struct_of(std::move(wire_fields)), DataTypeName::Struct);
}

Result<Ref> from_str(const py::Args& args) {
  KVT_TRY_ASSIGN(text, args.get<std::string>(0));
  const std::string& s = text;
  if (s == "string") return make(wire::DataType::plain(TypeKind::String), DataTypeName::String);
  if (s == "number") return make(wire::DataType::plain(TypeKind::Number), DataTypeName::Number);
  if (s == "date") return make(wire::DataType::plain(TypeKind::Date), DataTypeName::Date);
  if (s == "bool" || s == "boolean") return make(wire::DataType::plain(TypeKind::Bool), DataTypeName::Bool);
  return fail(py::type_error("Unknown value `" + s + "`"));
}

Result<Ref> to_python_type(const DataType& type) {
  switch (type.name) {
    case DataTypeName::Number: return py::make_str("int");
    case DataTypeName::Date: return py::make_str("date");
    case DataTypeName::Bool: return py::make_str("bool");
    default: return py::make_str("str");
  }
}

Result<Ref> python_import_code(const DataType& type) {
  if (type.name == DataTypeName::Date) return py::make_str("from datetime import date");
  return Ref::borrow(Py_None);
}

Result<Ref> to_dict(const DataType& type) { return wire::wire_data_type_into_py(type.wire); }

std::optional<bool> compare(const DataType& a, const DataType& b, int op) {
  bool equal = a.name == b.name && a.wire == b.wire;
  if (op == Py_EQ) return equal;
  if (op == Py_NE) return !equal;
  return std::nullopt;
}

// Depends on the label only, so every list hashes alike whatever its element.
Py_hash_t hash(const DataType& type) {
  hash::SipHasher h = hash::stable_hasher();
  auto code = static_cast<std::uint64_t>(type.name);
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(code >> (8 * i));
  h.write(bytes, sizeof bytes);
  return static_cast<Py_hash_t>(h.finish());
}

}  // namespace

}  // namespace kvt::semantic_modeling

namespace kvt::py {

using semantic_modeling::DataType;
using semantic_modeling::DataTypeName;
using wire::TypeKind;

ClassDef& Binding<DataType>::def() {
  namespace m = semantic_modeling;
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<DataType>("DataType");
    d.module = "kvt.core._bindings";
    d.properties = {readonly_member_property<&DataType::name>("name")};
    d.methods = {
        noargs_method<DataType, "to_python_type", &m::to_python_type>(d),
        noargs_method<DataType, "python_import_code", &m::python_import_code>(d),
        static_method<DataType, "from_str", "(s)", &m::from_str>(d),
        noargs_method<DataType, "to_dict", &m::to_dict>(d),
        static_method<DataType, "string", "()", &m::plain<TypeKind::String, DataTypeName::String>>(d),
        static_method<DataType, "boolean", "()", &m::plain<TypeKind::Bool, DataTypeName::Bool>>(d),
        static_method<DataType, "date", "()", &m::plain<TypeKind::Date, DataTypeName::Date>>(d),
        static_method<DataType, "date32", "()", &m::plain<TypeKind::Date32, DataTypeName::Date32>>(d),
        static_method<DataType, "date64", "()", &m::plain<TypeKind::Date64, DataTypeName::Date64>>(d),
        static_method<DataType, "double", "()", &m::plain<TypeKind::Double, DataTypeName::Double>>(d),
        static_method<DataType, "float", "()", &m::plain<TypeKind::Float, DataTypeName::Float>>(d),
        static_method<DataType, "float16", "()", &m::plain<TypeKind::Float16, DataTypeName::Float16>>(d),
        static_method<DataType, "float32", "()", &m::plain<TypeKind::Float32, DataTypeName::Float32>>(d),
        static_method<DataType, "float64", "()", &m::plain<TypeKind::Float64, DataTypeName::Float64>>(d),
        static_method<DataType, "int", "()", &m::plain<TypeKind::Int, DataTypeName::Int>>(d),
        static_method<DataType, "int8", "()", &m::plain<TypeKind::Int8, DataTypeName::Int8>>(d),
        static_method<DataType, "int16", "()", &m::plain<TypeKind::Int16, DataTypeName::Int16>>(d),
        static_method<DataType, "int32", "()", &m::plain<TypeKind::Int32, DataTypeName::Int32>>(d),
        static_method<DataType, "int64", "()", &m::plain<TypeKind::Int64, DataTypeName::Int64>>(d),
        static_method<DataType, "uint", "()", &m::plain<TypeKind::UInt, DataTypeName::UInt>>(d),
        static_method<DataType, "uint8", "()", &m::plain<TypeKind::UInt8, DataTypeName::UInt8>>(d),
        static_method<DataType, "uint16", "()", &m::plain<TypeKind::UInt16, DataTypeName::UInt16>>(d),
        static_method<DataType, "uint32", "()", &m::plain<TypeKind::UInt32, DataTypeName::UInt32>>(d),
        static_method<DataType, "uint64", "()", &m::plain<TypeKind::UInt64, DataTypeName::UInt64>>(d),
        static_method<DataType, "number", "()", &m::plain<TypeKind::Number, DataTypeName::Number>>(d),
        static_method<DataType, "binary", "(length=None)", &m::binary>(d),
        static_method<DataType, "timestamp", "(unit, timezone=None)", &m::timestamp>(d),
        static_method<DataType, "decimal", "(precision, scale=None)", &m::decimal>(d),
        static_method<DataType, "list", "(value_type, length=None)", &m::list>(d),
        static_method<DataType, "list_view", "(value_type)", &m::list_like<TypeKind::List, DataTypeName::List>>(d),
        static_method<DataType, "large_list", "(value_type)",
                      &m::list_like<TypeKind::LargeList, DataTypeName::LargeList>>(d),
        static_method<DataType, "large_list_view", "(value_type)",
                      &m::list_like<TypeKind::LargeList, DataTypeName::LargeList>>(d),
        static_method<DataType, "duration", "(unit)", &m::with_unit<TypeKind::Duration, DataTypeName::Duration>>(d),
        static_method<DataType, "time32", "(unit)", &m::with_unit<TypeKind::Time32, DataTypeName::Time32>>(d),
        static_method<DataType, "time64", "(unit)", &m::with_unit<TypeKind::Time64, DataTypeName::Time64>>(d),
        static_method<DataType, "map", "(key_type, value_type)", &m::map>(d),
        static_method<DataType, "dictionary", "(key_type, value_type)", &m::dictionary>(d),
        static_method<DataType, "struct", "(fields)", &m::struct_of>(d),
    };
    d.slots = {
        {Py_tp_richcompare, reinterpret_cast<void*>(&richcompare_slot<DataType, &m::compare>)},
        {Py_tp_hash, reinterpret_cast<void*>(&hash_slot<DataType, &m::hash>)},
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
