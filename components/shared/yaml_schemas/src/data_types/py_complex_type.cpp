// ComplexType and its fourteen variant classes ComplexType_X, reached as ComplexType.X. Each
// instance holds one immutable value of its own variant; constructors copy their arguments and
// every property read returns a new object made from a copy.
#include "yaml_schemas/data_types/py_data_type.hpp"
#include "yaml_schemas/models/py_field.hpp"

#include "python_binding/function.hpp"

namespace kvt::python_binding {

using yaml_schemas::ComplexType;
using yaml_schemas::DataType;
using yaml_schemas::DurationUnit;
using yaml_schemas::Field;
using CT = ComplexType;

namespace {

// Values handed out by the properties, each a new object.
Result<Ref> into_py(const Box<Field>& field) { return Convert<Field>::to_python(*field); }
Result<Ref> into_py(const Box<DataType>& type) { return yaml_schemas::data_type_into_py(*type); }
template <class T>
Result<Ref> into_py(const T& value) {
  return Convert<T>::to_python(value);
}

template <class V, auto Member>
Result<Ref> get_variant_member(const ComplexType& value) {
  const V* v = std::get_if<V>(&value.value);
  // Only an instance of the variant's own class reaches its properties.
  if (v == nullptr) return fail(type_error("complex type holds another variant"));
  return into_py(v->*Member);
}

template <class V, auto Member>
constexpr ::getter property_getter = &kvt::py::getter<ComplexType, &get_variant_member<V, Member>>;

// Builds the variant V from its converted arguments.
template <class V, class... Ts>
Result<ComplexType> make_variant(Ts... values) {
  ComplexType made(V{std::move(values)...});
  // Nesting grows one level per constructor call; refusing past the bound keeps every later
  // recursive walk of the value (copy, compare, hash, write, drop) within the stack.
  if (yaml_schemas::nesting_depth(made) > yaml_schemas::kMaxDataTypeDepth)
    return fail(value_error("data types nest at most " + std::to_string(yaml_schemas::kMaxDataTypeDepth) +
                            " levels deep"));
  return made;
}

struct Property {
  const char* name;
  ::getter get;
};

ClassDef variant_class_def(const char* name, const char* signature, newfunc constructor,
                           std::initializer_list<Property> properties) {
  std::vector<const char*> match_args;
  for (const Property& p : properties) match_args.push_back(p.name);
  ClassDef d = variant_def<ComplexType>(name, std::move(match_args));
  d.text_signature = signature;
  d.constructor = constructor;
  for (const Property& p : properties) d.properties.push_back(PyGetSetDef{p.name, p.get, nullptr, nullptr, nullptr});
  return d;
}

// One definition per variant class, made once.
#define KVT_VARIANT_CLASS(FN, NAME, SIGNATURE, V, PARAMS, ...)                                         \
  ClassDef& FN() {                                                                                    \
    static ClassDef& def = *new ClassDef(variant_class_def(                                           \
        NAME, SIGNATURE, &typed_constructor<ComplexType, &make_variant<V, PARAMS>, &FN>, {__VA_ARGS__})); \
    return def;                                                                                       \
  }

#define KVT_PARAMS(...) __VA_ARGS__

KVT_VARIANT_CLASS(fixed_binary_class, "ComplexType_FixedBinary", "(length)", CT::FixedBinary,
                  KVT_PARAMS(std::uint64_t), {"length", property_getter<CT::FixedBinary, &CT::FixedBinary::length>})
KVT_VARIANT_CLASS(timestamp_class, "ComplexType_Timestamp", "(timezone, unit)", CT::Timestamp,
                  KVT_PARAMS(std::optional<std::string>, DurationUnit),
                  {"timezone", property_getter<CT::Timestamp, &CT::Timestamp::timezone>},
                  {"unit", property_getter<CT::Timestamp, &CT::Timestamp::unit>})
KVT_VARIANT_CLASS(duration_class, "ComplexType_Duration", "(unit)", CT::Duration, KVT_PARAMS(DurationUnit),
                  {"unit", property_getter<CT::Duration, &CT::Duration::unit>})
KVT_VARIANT_CLASS(time32_class, "ComplexType_Time32", "(unit)", CT::Time32, KVT_PARAMS(DurationUnit),
                  {"unit", property_getter<CT::Time32, &CT::Time32::unit>})
KVT_VARIANT_CLASS(time64_class, "ComplexType_Time64", "(unit)", CT::Time64, KVT_PARAMS(DurationUnit),
                  {"unit", property_getter<CT::Time64, &CT::Time64::unit>})
KVT_VARIANT_CLASS(list_class, "ComplexType_List", "(value_type)", CT::List, KVT_PARAMS(Field),
                  {"value_type", property_getter<CT::List, &CT::List::value_type>})
KVT_VARIANT_CLASS(large_list_class, "ComplexType_LargeList", "(value_type)", CT::LargeList, KVT_PARAMS(Field),
                  {"value_type", property_getter<CT::LargeList, &CT::LargeList::value_type>})
KVT_VARIANT_CLASS(list_view_class, "ComplexType_ListView", "(value_type)", CT::ListView, KVT_PARAMS(Field),
                  {"value_type", property_getter<CT::ListView, &CT::ListView::value_type>})
KVT_VARIANT_CLASS(large_list_view_class, "ComplexType_LargeListView", "(value_type)", CT::LargeListView,
                  KVT_PARAMS(Field), {"value_type", property_getter<CT::LargeListView, &CT::LargeListView::value_type>})
KVT_VARIANT_CLASS(struct_class, "ComplexType_Struct", "(fields)", CT::Struct, KVT_PARAMS(std::vector<Field>),
                  {"fields", property_getter<CT::Struct, &CT::Struct::fields>})
KVT_VARIANT_CLASS(decimal128_class, "ComplexType_Decimal128", "(precision, scale)", CT::Decimal128,
                  KVT_PARAMS(std::uint8_t, std::uint8_t),
                  {"precision", property_getter<CT::Decimal128, &CT::Decimal128::precision>},
                  {"scale", property_getter<CT::Decimal128, &CT::Decimal128::scale>})
KVT_VARIANT_CLASS(map_class, "ComplexType_Map", "(key_type, value_type)", CT::Map, KVT_PARAMS(Field, Field),
                  {"key_type", property_getter<CT::Map, &CT::Map::key_type>},
                  {"value_type", property_getter<CT::Map, &CT::Map::value_type>})
KVT_VARIANT_CLASS(dictionary_class, "ComplexType_Dictionary", "(key_type, value_type)", CT::Dictionary,
                  KVT_PARAMS(DataType, DataType),
                  {"key_type", property_getter<CT::Dictionary, &CT::Dictionary::key_type>},
                  {"value_type", property_getter<CT::Dictionary, &CT::Dictionary::value_type>})
KVT_VARIANT_CLASS(vector_embeddings_class, "ComplexType_VectorEmbeddings", "(dimensions)", CT::VectorEmbeddings,
                  KVT_PARAMS(std::uint64_t),
                  {"dimensions", property_getter<CT::VectorEmbeddings, &CT::VectorEmbeddings::dimensions>})

#undef KVT_PARAMS
#undef KVT_VARIANT_CLASS

// The classes by variant ordinal.
constexpr std::array<ClassDef& (*)(), 14> kVariantClasses = {
    &fixed_binary_class, &timestamp_class,       &duration_class, &time32_class,     &time64_class,
    &list_class,         &large_list_class,      &list_view_class, &large_list_view_class, &struct_class,
    &decimal128_class,   &map_class,             &dictionary_class, &vector_embeddings_class,
};

}  // namespace

ClassDef& Binding<ComplexType>::def() {
  static ClassDef& def = *new ClassDef([] {
    std::vector<VariantClass> variants;
    for (std::size_t i = 0; i < kVariantClasses.size(); ++i)
      variants.push_back(VariantClass{yaml_schemas::kComplexTypeVariantNames[i].data(), kVariantClasses[i]});
    return union_base_def<ComplexType>("ComplexType", std::move(variants));
  }());
  return def;
}

ClassDef& Binding<ComplexType>::variant_def(const ComplexType& value) { return kVariantClasses[value.ordinal()](); }

}  // namespace kvt::python_binding

namespace kvt::yaml_schemas {

py::Result<py::Ref> complex_type_into_py(ComplexType value) { return py::wrap<ComplexType>(std::move(value)); }

}  // namespace kvt::yaml_schemas
