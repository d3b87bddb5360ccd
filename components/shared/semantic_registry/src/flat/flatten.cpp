/*
 * Builds a whole FlatRegistry from a nested registry in memory: both from_nested overloads go
 * through collect, which counts the records, reserves the lists and lets the shared flattening
 * fill them through a sink.
 */
#include "flat/flatten.hpp"

namespace kvt::semantic_registry {

namespace {

struct Collect {
  FlatRegistry& flat;
  void dimension(FlatDimension&& d) { flat.dimensions.push_back(std::move(d)); }
  void metric(FlatMetric&& m) { flat.metrics.push_back(std::move(m)); }
  void model(FlatModel&& m) { flat.models.push_back(std::move(m)); }
  void joins(std::vector<Join>&& joins) { flat.joins = std::move(joins); }
};

template <bool Move, class Registry>
FlatRegistry collect(Registry& nested) {
  FlatRegistry flat;
  detail::FlatCounts counts = detail::count_flat(nested);
  flat.models.reserve(nested.models.size());
  flat.dimensions.reserve(counts.dimensions);
  flat.metrics.reserve(counts.metrics);
  Collect sink{flat};
  detail::flatten<Move>(nested, sink);
  return flat;
}

}  // namespace

FlatRegistry FlatRegistry::from_nested(const SemanticRegistry& nested) { return collect<false>(nested); }

// A named rvalue reference is an lvalue, so Registry deduces as non-const here and the texts can
// be moved out of the caller's registry.
FlatRegistry FlatRegistry::from_nested(SemanticRegistry&& nested) { return collect<true>(nested); }

}  // namespace kvt::semantic_registry
