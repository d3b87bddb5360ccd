// Aggregation and Cardinality: members are class attributes named after the JSON tokens
// ("count_distinct" -> CountDistinct); a member equals itself and the integer of its value (also a
// bool, or any object with an index conversion), and nothing else. Ordering is not defined and the
// classes are unhashable.
#include "records/python_enum.hpp"
#include "semantic_registry/json_forms.hpp"
#include "semantic_registry/python.hpp"
#include "records/declared_binding.hpp"

template <>
struct kvt::records::PyEnumOf<kvt::semantic_registry::Aggregation> {
  static constexpr std::string_view doc =
      "Closed aggregation vocabulary. Mirrors `registry::Agg`.\n"
      "Wire values are the Python `.value` strings, emitted via `mt.agg.value`.";
  static constexpr py::EnumCompare compare = py::EnumCompare::with_integers;
};

template <>
struct kvt::records::PyEnumOf<kvt::semantic_registry::Cardinality> {
  static constexpr std::string_view doc =
      "Join cardinality. Mirrors `registry::Cardinality`.\n"
      "Wire values are the Python `.value` strings, emitted via `j.cardinality.value`.";
  static constexpr py::EnumCompare compare = py::EnumCompare::with_integers;
};

template struct kvt::py::Declared<kvt::semantic_registry::Aggregation>;

template struct kvt::py::Declared<kvt::semantic_registry::Cardinality>;
