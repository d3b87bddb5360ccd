// PrimitiveType and DurationUnit as Python enumerations. PrimitiveType's members are its file
// names spelled as Python names; they compare with members and integers and hash as the schema's
// stable hash. DurationUnit compares and hashes by identity.
#include "records/python_enum.hpp"
#include "yaml_schemas/models/py_model_schemas.hpp"
#include "yaml_schemas/data_types/py_data_type.hpp"
#include "records/declared_binding.hpp"

template <>
struct kvt::records::PyEnumOf<kvt::yaml_schemas::PrimitiveType> {
  static constexpr std::string_view name = "PrimitiveType";
  static constexpr const auto& tokens = yaml_schemas::kPrimitiveTypeNames;  // "large_binary" -> LargeBinary
  static constexpr py::EnumCompare compare = py::EnumCompare::with_integers;
  static Py_hash_t hash(yaml_schemas::PrimitiveType value) { return yaml_schemas::stable_hash(value); }
};

// The Python names are not the file's units ("ms", "us", ...).
template <>
struct kvt::records::PyEnumOf<kvt::yaml_schemas::DurationUnit> {
  static constexpr std::string_view name = "DurationUnit";
  static constexpr std::array<std::string_view, 4> members{"Milliseconds", "Microseconds", "Nanoseconds", "Seconds"};
  static constexpr py::EnumCompare compare = py::EnumCompare::identity;
};

template struct kvt::py::Declared<kvt::yaml_schemas::PrimitiveType>;

template struct kvt::py::Declared<kvt::yaml_schemas::DurationUnit>;
