/*
 * Serializes a model collection to YAML text by letting write_models push it through a sink into
 * an emitter, and reports a failure as plain text.
 */
#include "yaml_schemas/model_writers.hpp"
#include "yaml_schemas/model_writing.hpp"
#include "yaml_schemas/yaml_sink.hpp"

namespace kvt::yaml_schemas {

std::expected<std::string, std::string> models_to_yaml(const Models& models) {
  yaml::Emitter emitter;
  YamlSink sink(emitter);
  if (!writing::write_models(sink, models)) return std::unexpected(emitter.error().text());
  // Finishing can fail even after all writes succeeded, so it has its own check.
  auto text = emitter.finish();
  if (!text) return std::unexpected(text.error().text());
  return std::move(*text);
}

}  // namespace kvt::yaml_schemas
