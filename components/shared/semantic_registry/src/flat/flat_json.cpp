#include "result/try.hpp"
#include "flat/streamed.hpp"
#include "semantic_registry/flat.hpp"
#include "semantic_registry/json_forms.hpp"

namespace kvt::semantic_registry {

namespace {

// Writes each flat record as the flattening produces it, one text per list, so that no flat
// registry is built on the way from nested text to flat text.
struct WriteLists {
  std::string models;
  std::string dimensions;
  std::string metrics;
  json::TextWriter model_writer{models};
  json::TextWriter dimension_writer{dimensions};
  json::TextWriter metric_writer{metrics};
  std::vector<Join> join_list;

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

struct Collect {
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
  Collect sink;
  KVT_TRY(detail::flatten_text(text, utf8, sink));
  return std::move(sink.flat);
}

json::Result<std::string> nested_json_to_flat_json(std::string_view text, json::Utf8 utf8) {
  WriteLists lists;
  // The flat text is about as long as the nested one, most of it dimensions or metrics, in a
  // proportion only the document knows. Room that is reserved but never written costs no memory
  // (its pages are never touched), while growing a list copies it: reserve generously.
  lists.dimensions.reserve(text.size() + 4096);
  lists.metrics.reserve(text.size() + 4096);
  lists.models.reserve(text.size() / 4 + 4096);
  KVT_TRY(detail::flatten_text(text, utf8, lists));
  lists.model_writer.flush();
  lists.dimension_writer.flush();
  lists.metric_writer.flush();

  // The same bytes as writing the FlatRegistry: {"models":[...],"dimensions":[...],...}.
  std::string out;
  out.reserve(lists.models.size() + lists.dimensions.size() + lists.metrics.size() + 128);
  out += R"({"models":[)";
  out += lists.models;
  out += R"(],"dimensions":[)";
  out += lists.dimensions;
  out += R"(],"metrics":[)";
  out += lists.metrics;
  out += R"(],"joins":)";
  json::append_text(out, lists.join_list);
  out += '}';
  return out;
}

}  // namespace kvt::semantic_registry
