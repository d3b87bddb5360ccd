#include "dsl_codegen/render_dsl.hpp"

#include <functional>
#include <utility>
#include <variant>

#include "dsl_codegen/manifest/data_product_sections.hpp"
#include "dsl_codegen/manifest/data_type_expressions.hpp"
#include "dsl_codegen/manifest/module_assembly.hpp"
#include "interrupt/check.hpp"
#include "records/io.hpp"
#include "result/try.hpp"
#include "yaml_schemas/models/model_schemas.hpp"
#include "yaml_schemas/versions/v20260702/manifest/manifest_schema.hpp"

namespace kvt::dsl_codegen {

namespace {

namespace ys = yaml_schemas;
using ast::attribute_call_expr;
using ast::Expr;
using ast::string_literal_expr;

// `data_product(name=..., domain=..., description=..., metadata=..., version=...)` and its chain.
Generated<Expr> data_product_statement(const Manifest& m, GenerationState& state) {
  ast::Keywords keywords;
  // Room for every keyword at once; GCC 12 also takes a first insert into an empty vector, once
  // inlined here, for a read past a zero-length array (-Warray-bounds).
  keywords.reserve(5);
  keywords.emplace_back("name", string_literal_expr(m.name));
  keywords.emplace_back("domain", string_literal_expr(m.domain));
  if (m.description) keywords.emplace_back("description", string_literal_expr(*m.description));
  if (m.metadata && !m.metadata->pairs.empty()) keywords.emplace_back("metadata", config_map_literal(m.metadata->pairs));
  keywords.emplace_back("version", string_literal_expr(m.version.text()));
  Expr chain = ast::call_expr(ast::name_expr("data_product"), {}, std::move(keywords));

  if (m.access_instructions && m.access_instructions->external && m.access_instructions->external->default_text)
    chain = attribute_call_expr(std::move(chain), "external_access_instructions",
                                {string_literal_expr(*m.access_instructions->external->default_text)});
  chain = append_controls(std::move(chain), m.policies, state);
  if (m.executor) chain = append_transform(std::move(chain), *m.executor, state);
  if (m.inputs) {
    KVT_TRY_ASSIGN(with_inputs, append_inputs(std::move(chain), *m.inputs, state));
    chain = std::move(with_inputs);
  }
  if (m.output) {
    KVT_TRY_ASSIGN(with_output, append_output(std::move(chain), *m.output, state));
    chain = std::move(with_output);
  }
  if (m.rpc_output) chain = append_rpc_output(std::move(chain), *m.rpc_output, m.executor ? &*m.executor : nullptr, state);
  return chain;
}

GenerationError read_error(const yaml::Error& error) { return GenerationError{error.tracked_text()}; }

// Both documents are read with their key paths tracked and, as the schema's readers read them,
// with skipped values nesting within the limit; a text without any document is the end of input,
// not an empty manifest.
constexpr yaml::ReadOptions kReading{.track_path = true, .no_document_is_eof = true, .skipped_values_nest = true};

// The spec statement's expression, once every model the module refers to has its variable and
// the imports are all known; the model statements are built later, one at a time, as the layout
// reaches them.
Generated<Expr> spec_expression(const Manifest& manifest, const ModelsByName& models, GenerationState& state) {
  if (manifest.inputs) collect_input_models(*manifest.inputs, state);
  if (manifest.output) collect_output_models(*manifest.output, state);
  if (manifest.rpc_output) collect_rpc_output_models(*manifest.rpc_output, state);
  if (!state.model_refs.empty()) state.spec_imports.push("semantic_model");
  assign_model_variables(state);
  collect_model_needs(models, state);
  return data_product_statement(manifest, state);
}

Generated<std::string> render_module(const Manifest& manifest, GenerationState& state, Layout layout,
                                     std::size_t expected_size, const std::function<void()>& spec_laid_out = {}) {
  const ModelsByName models(manifest.models ? &*manifest.models : nullptr);
  KVT_TRY_ASSIGN(spec, spec_expression(manifest, models, state));
  return assemble_module(state, models, std::move(spec), layout, expected_size, spec_laid_out);
}

// Frees the free-form values the spec statement's literals view (configurations and metadata),
// once its leaves hold their text: a configuration of millions of items is not held beside the
// module's layout.
void release_free_form_values(Manifest& manifest) {
  if (manifest.metadata) manifest.metadata->pairs = {};
  if (manifest.executor) manifest.executor->config = {};
  if (manifest.inputs)
    for (auto& [name, input] : manifest.inputs->sources)
      if (auto* source = std::get_if<ys::SourceAlignedInput>(&input)) source->config = {};
  if (manifest.output)
    for (auto& [name, port] : manifest.output->ports) port.config = {};
}

// Drops what the module never shows of the models (their attributes' descriptions, constraints,
// metadata, relationships and tags; the models' relationships), before the module is built: the
// manifest is held while the module's text grows beside it.
void release_unshown_model_parts(Manifest& manifest) {
  if (!manifest.models) return;
  for (ys::Model& model : manifest.models->models) {
    model.relates_to = {};
    for (auto& entry : model.attributes) {
      ys::Attribute& attribute = entry.second;
      ys::DataType data_type = std::move(attribute.data_type);
      attribute = ys::Attribute{.data_type = std::move(data_type)};
    }
  }
}

}  // namespace

Generated<std::string> render_manifest_dsl(const Manifest& manifest, GenerationState& state, Layout layout) {
  return render_module(manifest, state, layout, 0);
}

Generated<std::string> render_dsl(std::string_view manifest_yaml, std::optional<std::string_view> models_yaml,
                                  Layout layout) {
  auto manifest = records::read_yaml<Manifest>(manifest_yaml, kReading);
  if (!manifest) return std::unexpected(read_error(manifest.error()));
  // Only a manifest without a `models` key takes the separate document; its text is not even read
  // otherwise.
  std::size_t read_bytes = manifest_yaml.size();
  if (models_yaml && !manifest->models) {
    read_bytes += models_yaml->size();
    auto models = records::read_yaml<ys::Models>(*models_yaml, kReading);
    if (!models) return std::unexpected(read_error(models.error()));
    manifest->models = std::move(*models);
  }
  release_unshown_model_parts(*manifest);
  GenerationState state;
  // The module is about as long as the documents it was read from.
  auto module = render_module(*manifest, state, layout, read_bytes, [&] { release_free_form_values(*manifest); });
  // Laying a large module out ends early at Ctrl-C, and what it made is then of no use.
  if (interrupt::stop_requested(interrupt::installed())) return std::unexpected(GenerationError{"interrupted"});
  return module;
}

}  // namespace kvt::dsl_codegen
