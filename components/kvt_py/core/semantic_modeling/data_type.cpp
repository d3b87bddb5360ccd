/*
 * Implements the Python class DataType, which pairs a wire type with a DataTypeName label. The
 * static constructors build the wire half, choose the label and pass both to make, which checks
 * the depth and wraps the pair as a Python object. Afterwards the two halves serve different
 * readers: the hash, to_python_type and python_import_code look at the label alone, to_dict at the
 * wire half alone, and equality at both. The PyClassOf table at the end ties these functions to
 * their Python names.
 */
#include "semantic_modeling/data_type.hpp"

#include "kvt_driver_wire_types/py_forms.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "result/try.hpp"
#include "semantic_modeling/field.hpp"
#include "stable_hash/siphash.hpp"

// Time units as the wire forms read them from Python.
template <>
struct kvt::py::Convert<kvt::wire::DurationUnit> {
  // Lets timestamp and with_unit take a unit as an ordinary parameter. It has to stand before the
  // method table, because a specialization must be declared before the first use that would
  // instantiate the template.
  static Result<kvt::wire::DurationUnit> extract(PyObject* obj) { return kvt::wire::duration_unit_from_py(obj); }
};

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
  // A type exactly at the limit passes; only a deeper one is refused. The check comes before the
  // wrap, so a type that is too deep never becomes a Python object that a further constructor
  // could nest again.
  if (type.depth() > wire::kMaxDataTypeDepth)
    return fail(py::PythonError(PyExc_RecursionError, "maximum nesting depth of data types exceeded"));
  return py::wrap<DataType>(DataType{std::move(type), name});
}

// Kind and label are template arguments, so each pair is a function of its own without parameters,
// whose address the method table can take.
template <TypeKind Kind, DataTypeName Name>
Result<Ref> plain() {
  return make(wire::DataType::plain(Kind), Name);
}

// The test is for presence, not for value: a length of 0 still takes the fixed-size branch, and
// only a missing length gives the plain kind.
Result<Ref> binary(std::optional<std::int32_t> length) {
  // A fixed-size binary still carries the Binary label.
  if (length) return make(wire::DataType::fixed_binary(*length), DataTypeName::Binary);
  return make(wire::DataType::plain(TypeKind::Binary), DataTypeName::Binary);
}

// The label is Timestamp with or without a timezone, so two timestamps that differ in unit or
// timezone share a hash and are told apart by the wire half.
Result<Ref> timestamp(wire::DurationUnit unit, std::optional<std::string> timezone) {
  return make(wire::DataType::timestamp(unit, std::move(timezone)), DataTypeName::Timestamp);
}

// Precision and scale are 8-bit on the wire; a value outside 0..255 is refused rather than
// silently cut to its low byte.
Result<Ref> decimal(std::uint8_t precision, std::optional<std::uint8_t> scale) {
  // A missing scale means 0: decimal(10) and decimal(10, 0) both build decimal128(10, 0).
  return make(wire::DataType::decimal128(precision, scale.value_or(0)), DataTypeName::Decimal128);
}

// Unlike binary, the label follows the length: list(f) is labelled List and list(f, 3) FixedList,
// so the two never compare equal.
Result<Ref> list(Field value_type, std::optional<std::int32_t> length) {
  wire::Field value = to_wire_field(std::move(value_type));
  if (length) return make(wire::DataType::fixed_list(std::move(value), *length), DataTypeName::FixedList);
  return make(wire::DataType::list_of(TypeKind::List, std::move(value)), DataTypeName::List);
}

// list_view and large_list_view build the plain list kinds: the view kinds have no constructor.
template <TypeKind Kind, DataTypeName Name>
Result<Ref> list_like(Field value_type) {
  // list_view ends in the same kind and label as list without a length, so for equal element
  // fields the two results compare equal.
  return make(wire::DataType::list_of(Kind, to_wire_field(std::move(value_type))), Name);
}

template <TypeKind Kind, DataTypeName Name>
Result<Ref> with_unit(wire::DurationUnit unit) {
  // The unit lives in the wire half only; the label tells Duration, Time32 and Time64 apart, not
  // their units.
  return make(wire::DataType::with_unit(Kind, unit), Name);
}

Result<Ref> map(Field key_type, Field value_type) {
  return make(wire::DataType::map(to_wire_field(std::move(key_type)), to_wire_field(std::move(value_type))),
              DataTypeName::Map);
}

// Takes whole types where map takes fields. Only their wire halves go into the result, and the
// labels of key and value are dropped; the new type gets its own.
Result<Ref> dictionary(DataType key_type, DataType value_type) {
  return make(wire::DataType::dictionary(std::move(key_type.wire), std::move(value_type.wire)), DataTypeName::Dictionary);
}

// The fields keep the order in which they were given. An empty list is not refused here and gives
// a struct without fields.
Result<Ref> struct_of(std::vector<Field> fields) {
  std::vector<wire::Field> wire_fields;
  wire_fields.reserve(fields.size());
  for (Field& f : fields) wire_fields.push_back(to_wire_field(std::move(f)));
  return make(wire::DataType::struct_of(std::move(wire_fields)), DataTypeName::Struct);
}

// Matches exact lower-case words: "bool" and "boolean" give the same type, while "String" or
// "int32" is a TypeError that repeats the text, even though int32 has a constructor.
Result<Ref> from_str(std::string_view s) {
  if (s == "string") return make(wire::DataType::plain(TypeKind::String), DataTypeName::String);
  if (s == "number") return make(wire::DataType::plain(TypeKind::Number), DataTypeName::Number);
  if (s == "date") return make(wire::DataType::plain(TypeKind::Date), DataTypeName::Date);
  if (s == "bool" || s == "boolean") return make(wire::DataType::plain(TypeKind::Bool), DataTypeName::Bool);
  return fail(py::type_error("Unknown value `" + std::string(s) + "`"));
}

// Chooses by label, so the element, unit or length in the wire half has no influence. String has
// no case of its own and shares the default.
Result<Ref> to_python_type(const DataType& type) {
  switch (type.name) {
    case DataTypeName::Number: return py::make_str("int");
    case DataTypeName::Date: return py::make_str("date");
    case DataTypeName::Bool: return py::make_str("bool");
    default: return py::make_str("str");
  }
}

// Goes with to_python_type: of the names that one returns, "date" alone is not a Python builtin
// and needs an import. Every other label gives None.
Result<Ref> python_import_code(const DataType& type) {
  if (type.name == DataTypeName::Date) return py::make_str("from datetime import date");
  return Ref::borrow(Py_None);
}

Result<Ref> to_dict(const DataType& type) { return wire::wire_data_type_into_py(type.wire); }

std::optional<bool> compare(const DataType& a, const DataType& b, int op) {
  // The label is compared first, so types with different labels are settled without walking the
  // nested wire types.
  bool equal = a.name == b.name && a.wire == b.wire;
  if (op == Py_EQ) return equal;
  if (op == Py_NE) return !equal;
  // Types have no order: for <, <=, > and >= the empty optional says that no answer exists, which
  // is different from false.
  return std::nullopt;
}

// Depends on the label only, so every list hashes alike whatever its element.
Py_hash_t hash(const DataType& type) {
  // Equality requires equal labels, so equal types always hash alike, as dicts and sets need.
  // Structs with different fields collide and are separated by compare.
  stable_hash::SipHasher h = stable_hash::stable_hasher();
  h.write_u64(static_cast<std::uint64_t>(type.name));
  return static_cast<Py_hash_t>(h.finish());
}

}  // namespace

}  // namespace kvt::semantic_modeling

namespace kvt::records {

using semantic_modeling::DataType;

template <>
struct PyClassOf<DataType> {
  static constexpr std::string_view name = "DataType";
  static constexpr auto params = none;
  static constexpr std::string_view module = "kvt.core._bindings";
  // The label is read-only because hash and equality depend on it: changing it on a type already
  // used as a dict key would make that entry impossible to find.
  static constexpr auto properties = std::tuple{property<&DataType::name>("name").read_only()};
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    namespace m = semantic_modeling;
    using py::arg;
    using py::none;
    using semantic_modeling::DataTypeName;
    using wire::TypeKind;
    // Each row names a kind and a label separately, and the compiler accepts a pair that does not
    // match. A new row must keep them in step, or to_dict would report one type while name, hash
    // and to_python_type followed another.
    return {
        py::noargs_method<DataType, "to_python_type", &m::to_python_type>(d),
        py::noargs_method<DataType, "python_import_code", &m::python_import_code>(d),
        py::typed_static_method<DataType, "from_str", &m::from_str>(d, nullptr, arg("s")),
        py::noargs_method<DataType, "to_dict", &m::to_dict>(d),
        py::typed_static_method<DataType, "string", &m::plain<TypeKind::String, DataTypeName::String>>(d, nullptr),
        py::typed_static_method<DataType, "boolean", &m::plain<TypeKind::Bool, DataTypeName::Bool>>(d, nullptr),
        py::typed_static_method<DataType, "date", &m::plain<TypeKind::Date, DataTypeName::Date>>(d, nullptr),
        py::typed_static_method<DataType, "date32", &m::plain<TypeKind::Date32, DataTypeName::Date32>>(d, nullptr),
        py::typed_static_method<DataType, "date64", &m::plain<TypeKind::Date64, DataTypeName::Date64>>(d, nullptr),
        py::typed_static_method<DataType, "double", &m::plain<TypeKind::Double, DataTypeName::Double>>(d, nullptr),
        py::typed_static_method<DataType, "float", &m::plain<TypeKind::Float, DataTypeName::Float>>(d, nullptr),
        py::typed_static_method<DataType, "float16", &m::plain<TypeKind::Float16, DataTypeName::Float16>>(d, nullptr),
        py::typed_static_method<DataType, "float32", &m::plain<TypeKind::Float32, DataTypeName::Float32>>(d, nullptr),
        py::typed_static_method<DataType, "float64", &m::plain<TypeKind::Float64, DataTypeName::Float64>>(d, nullptr),
        py::typed_static_method<DataType, "int", &m::plain<TypeKind::Int, DataTypeName::Int>>(d, nullptr),
        py::typed_static_method<DataType, "int8", &m::plain<TypeKind::Int8, DataTypeName::Int8>>(d, nullptr),
        py::typed_static_method<DataType, "int16", &m::plain<TypeKind::Int16, DataTypeName::Int16>>(d, nullptr),
        py::typed_static_method<DataType, "int32", &m::plain<TypeKind::Int32, DataTypeName::Int32>>(d, nullptr),
        py::typed_static_method<DataType, "int64", &m::plain<TypeKind::Int64, DataTypeName::Int64>>(d, nullptr),
        py::typed_static_method<DataType, "uint", &m::plain<TypeKind::UInt, DataTypeName::UInt>>(d, nullptr),
        py::typed_static_method<DataType, "uint8", &m::plain<TypeKind::UInt8, DataTypeName::UInt8>>(d, nullptr),
        py::typed_static_method<DataType, "uint16", &m::plain<TypeKind::UInt16, DataTypeName::UInt16>>(d, nullptr),
        py::typed_static_method<DataType, "uint32", &m::plain<TypeKind::UInt32, DataTypeName::UInt32>>(d, nullptr),
        py::typed_static_method<DataType, "uint64", &m::plain<TypeKind::UInt64, DataTypeName::UInt64>>(d, nullptr),
        py::typed_static_method<DataType, "number", &m::plain<TypeKind::Number, DataTypeName::Number>>(d, nullptr),
        py::typed_static_method<DataType, "binary", &m::binary>(d, nullptr, arg("length") = none),
        py::typed_static_method<DataType, "timestamp", &m::timestamp>(d, nullptr, arg("unit"), arg("timezone") = none),
        py::typed_static_method<DataType, "decimal", &m::decimal>(d, nullptr, arg("precision"), arg("scale") = none),
        py::typed_static_method<DataType, "list", &m::list>(d, nullptr, arg("value_type"), arg("length") = none),
        py::typed_static_method<DataType, "list_view", &m::list_like<TypeKind::List, DataTypeName::List>>(d, nullptr, arg("value_type")),
        py::typed_static_method<DataType, "large_list", &m::list_like<TypeKind::LargeList, DataTypeName::LargeList>>(d, nullptr, arg("value_type")),
        py::typed_static_method<DataType, "large_list_view", &m::list_like<TypeKind::LargeList, DataTypeName::LargeList>>(d, nullptr, arg("value_type")),
        py::typed_static_method<DataType, "duration", &m::with_unit<TypeKind::Duration, DataTypeName::Duration>>(d, nullptr, arg("unit")),
        py::typed_static_method<DataType, "time32", &m::with_unit<TypeKind::Time32, DataTypeName::Time32>>(d, nullptr, arg("unit")),
        py::typed_static_method<DataType, "time64", &m::with_unit<TypeKind::Time64, DataTypeName::Time64>>(d, nullptr, arg("unit")),
        py::typed_static_method<DataType, "map", &m::map>(d, nullptr, arg("key_type"), arg("value_type")),
        py::typed_static_method<DataType, "dictionary", &m::dictionary>(d, nullptr, arg("key_type"), arg("value_type")),
        py::typed_static_method<DataType, "struct", &m::struct_of>(d, nullptr, arg("fields")),
    };
  }
  // Hash and compare belong together: Python treats a class that defines equality without a hash
  // as unhashable, and a change to what compare ignores must be mirrored in the hash.
  static constexpr auto hash = &semantic_modeling::hash;
  static constexpr auto compare = &semantic_modeling::compare;
};

}  // namespace kvt::records

// Instantiates the binding here, after the Convert and PyClassOf specializations it relies on;
// moved above them, it could not see the table.
template struct kvt::py::Declared<kvt::semantic_modeling::DataType>;
