#include "semantic_registry/flat.hpp"

#include "result/try.hpp"
#include "streamed.hpp"
#include "semantic_registry/json_forms.hpp"

namespace kvt::semantic_registry {

namespace {

// Writes each flat record as the flattening produces it, so that no flat registry is built on the
// way from nested text to flat text. The dimensions go straight into the result; the models, which
// come first in the result but are complete only at the end, and the metrics, which follow the
// dimensions, are written apart and put in place at the end.
struct WriteLists {
  json::TextWriter model_writer;
  json::TextWriter dimension_writer;
  json::TextWriter metric_writer;
  std::vector<Join>& join_list;

  void dimension(FlatDimension&& d) { json::Codec<FlatDimension>::write(dimension_writer, d); }
  void metric(FlatMetric&& m) { json::Codec<FlatMetric>::write(metric_writer, m); }
  void model(FlatModel&& m) { json::Codec<FlatModel>::write(model_writer, m); }
  void joins(std::vector<Join>&& joins) { join_list = std::move(joins); }
};

}  // namespace

void write_flat_json(std::string& out, const FlatRegistry& flat) {
  if (out.capacity() - out.size() < 128) out.reserve(out.size() + 128);
  json::append_text(out, flat);
}

namespace {

struct CollectOwned {
  FlatRegistry flat;
  void dimension(FlatDimension&& d) { flat.dimensions.push_back(std::move(d)); }
  void metric(FlatMetric&& m) { flat.metrics.push_back(std::move(m)); }
  void model(FlatModel&& m) { flat.models.push_back(std::move(m)); }
  void joins(std::vector<Join>&& joins) { flat.joins = std::move(joins); }
};

}  // namespace

// Both read the nested text as SemanticRegistry::deserialize does and flatten as
// FlatRegistry::from_nested does, one model at a time.
json::Result<FlatRegistry> nested_json_to_flat(std::string_view text, json::Utf8 utf8) {
  CollectOwned sink;
  KVT_TRY(detail::flatten_text(text, utf8, sink));
  return std::move(sink.flat);
}

json::Result<std::string> nested_json_to_flat_json(std::string_view text, json::Utf8 utf8) {
  // The flat text is about as long as the nested one. The result has room for all of it, so that
  // the models go in front of the dimensions in place; room that is reserved but never written
  // costs no memory (its pages are never touched).
  std::string out;
  out.reserve(text.size() + text.size() / 4 + 4096);
  std::string models;
  std::string metrics;
  models.reserve(text.size() / 16 + 4096);
  metrics.reserve(text.size() / 2 + 4096);
  std::vector<Join> joins;
  {
    WriteLists lists{json::TextWriter(models), json::TextWriter(out), json::TextWriter(metrics), joins};
    KVT_TRY(detail::flatten_text(text, utf8, lists));
  }  // the writers leave their strings holding exactly what they wrote

  // The same bytes as writing the FlatRegistry: {"models":[...],"dimensions":[...],...}.
  std::string head;
  head.reserve(models.size() + 32);
  head += R"({"models":[)";
  head += models;
  head += R"(],"dimensions":[)";
  out.insert(0, head);
  out += R"(],"metrics":[)";
  out += metrics;
  out += R"(],"joins":)";
  json::append_text(out, joins);
  out += '}';
  return out;
}

}  // namespace kvt::semantic_registry
