#pragma once
#include "records/ordered_map.hpp"

namespace kvt::yaml_schemas {

// The schema's insertion-ordered text-keyed maps are the record framework's.
template <class V>
using OrderedMap = records::OrderedMap<V>;

}  // namespace kvt::yaml_schemas
