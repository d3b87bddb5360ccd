#pragma once
// Dict keys and attribute names of the Python forms, interned once per process. The keys the
// Python forms share with the JSON form are spelled by the JSON form's declarations (the record
// tables, the data type's kind names and property keys), so that the two cannot drift apart;
// only the names that exist in Python alone are spelled here.
#include "kvt_driver_wire_types/json.hpp"
#include "python_binding/interned.hpp"

namespace kvt::kvt_driver_wire_types::keys {

// The object key of a parameterised kind.
namespace kind {
inline py::Interned timestamp{kind_name(TypeKind::Timestamp)};
inline py::Interned list{kind_name(TypeKind::List)};
inline py::Interned large_list{kind_name(TypeKind::LargeList)};
inline py::Interned list_view{kind_name(TypeKind::ListView)};
inline py::Interned large_list_view{kind_name(TypeKind::LargeListView)};
inline py::Interned time32{kind_name(TypeKind::Time32)};
inline py::Interned time64{kind_name(TypeKind::Time64)};
inline py::Interned duration{kind_name(TypeKind::Duration)};
inline py::Interned decimal128{kind_name(TypeKind::Decimal128)};
inline py::Interned vector_embeddings{kind_name(TypeKind::VectorEmbeddings)};
inline py::Interned binary{kind_name(TypeKind::FixedBinary)};
inline py::Interned struct_{kind_name(TypeKind::Struct)};
inline py::Interned map{kind_name(TypeKind::Map)};
inline py::Interned dictionary{kind_name(TypeKind::Dictionary)};
}  // namespace kind

// The keys inside a kind's object.
namespace property {
inline py::Interned value_type{property_key::value_type};
inline py::Interned key_type{property_key::key_type};
inline py::Interned length{property_key::length};
inline py::Interned unit{property_key::unit};
inline py::Interned timezone{property_key::timezone};
inline py::Interned precision{property_key::precision};
inline py::Interned scale{property_key::scale};
inline py::Interned dimensions{property_key::dimensions};
inline py::Interned fields{property_key::fields};
}  // namespace property

// Field dicts; a Field-shaped object has `data_type` and `constraints` under these names too.
namespace field {
inline py::Interned name{records::key_of<&Field::name>()};
inline py::Interned data_type{records::key_of<&Field::data_type>()};
inline py::Interned description{records::key_of<&Field::description>()};
inline py::Interned metadata{records::key_of<&Field::metadata>()};
inline py::Interned constraints{records::key_of<&Field::constraints>()};
}  // namespace field

// Model-shaped objects and model config dicts.
namespace model {
inline py::Interned name{records::key_of<&Model::name>()};
inline py::Interned description{records::key_of<&Model::description>()};
inline py::Interned fields{records::key_of<&Model::fields>()};
inline py::Interned sampling{records::key_of<&Model::sampling>()};
}  // namespace model

// Sampling-shaped objects and Sampling.to_dict.
namespace sampling {
inline py::Interned method{records::key_of<&SamplingEntry::method>()};
inline py::Interned limit{records::key_of<&SamplingEntry::limit>()};
}  // namespace sampling

// Names that exist only in Python: the private attributes of a modeling Field, the methods the
// forms call, the unit's attribute and class.
inline py::Interned _name{"_name"};
inline py::Interned _description{"_description"};
inline py::Interned _metadata{"_metadata"};
inline py::Interned to_dict{"to_dict"};
inline py::Interned to_string{"to_string"};
inline py::Interned value{"value"};
inline py::Interned DurationUnit{"DurationUnit"};

}  // namespace kvt::kvt_driver_wire_types::keys
