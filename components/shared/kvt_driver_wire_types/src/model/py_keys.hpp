#pragma once
// Dict keys and attribute names of the Python forms, interned once per process.
#include "python_binding/interned.hpp"

namespace kvt::kvt_driver_wire_types::keys {

// Data type keys and properties.
inline py::Interned timestamp{"timestamp"};
inline py::Interned list{"list"};
inline py::Interned large_list{"large_list"};
inline py::Interned list_view{"list_view"};
inline py::Interned large_list_view{"large_list_view"};
inline py::Interned time32{"time32"};
inline py::Interned time64{"time64"};
inline py::Interned duration{"duration"};
inline py::Interned decimal128{"decimal128"};
inline py::Interned vector_embeddings{"vector_embeddings"};
inline py::Interned binary{"binary"};
inline py::Interned struct_{"struct"};
inline py::Interned map{"map"};
inline py::Interned dictionary{"dictionary"};
inline py::Interned value_type{"value-type"};
inline py::Interned key_type{"key-type"};
inline py::Interned length{"length"};
inline py::Interned unit{"unit"};
inline py::Interned timezone{"timezone"};
inline py::Interned precision{"precision"};
inline py::Interned scale{"scale"};
inline py::Interned dimensions{"dimensions"};
inline py::Interned fields{"fields"};

// Field dicts and Field-shaped objects.
inline py::Interned name{"name"};
inline py::Interned data_type{"data_type"};
inline py::Interned description{"description"};
inline py::Interned metadata{"metadata"};
inline py::Interned constraints{"constraints"};
inline py::Interned _name{"_name"};
inline py::Interned _description{"_description"};
inline py::Interned _metadata{"_metadata"};
inline py::Interned to_dict{"to_dict"};

// Units, models and sampling.
inline py::Interned value{"value"};
inline py::Interned DurationUnit{"DurationUnit"};
inline py::Interned sampling{"sampling"};
inline py::Interned method{"method"};
inline py::Interned limit{"limit"};
inline py::Interned to_string{"to_string"};

}  // namespace kvt::kvt_driver_wire_types::keys
