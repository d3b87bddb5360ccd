#pragma once
// Dict keys and attribute names of the Python forms, interned once per process. The keys the
// Python forms share with the JSON form are spelled by the JSON form's declarations (the record
// tables, the data type's kind names and property keys), so that the two cannot drift apart;
// only the names that exist in Python alone are spelled here.
#include <array>
#include <utility>

#include "kvt_driver_wire_types/data_type_kinds.hpp"
#include "kvt_driver_wire_types/json.hpp"
#include "python_binding/interned.hpp"

namespace kvt::kvt_driver_wire_types::keys {

// The keys of the parameterised kinds, in the Python form reader's probe order (kPyKindReads).
inline std::array<py::Interned, kPyKindReads.size()> kind_keys = []<std::size_t... I>(std::index_sequence<I...>) {
  return std::array<py::Interned, sizeof...(I)>{py::Interned{kind_name(kPyKindReads[I].kind)}...};
}(std::make_index_sequence<kPyKindReads.size()>{});

// The key under which a dict holds a parameterised kind (one of the probed keys).
inline py::Interned& kind_key(TypeKind kind) {
  std::size_t i = 0;
  while (i + 1 < kPyKindReads.size() && kPyKindReads[i].kind != kind) ++i;
  return kind_keys[i];
}

// The keys inside a kind's dict, by part.
inline std::array<py::Interned, 11> part_keys = []<std::size_t... I>(std::index_sequence<I...>) {
  return std::array<py::Interned, sizeof...(I)>{py::Interned{part_key(static_cast<KindPart>(I))}...};
}(std::make_index_sequence<11>{});

inline py::Interned& part(KindPart p) { return part_keys[static_cast<std::size_t>(p)]; }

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
