#include "dsl_codegen/manifest/module_assembly.hpp"

#include <utility>

#include "dsl_codegen/format/format_module.hpp"
#include "dsl_codegen/manifest/data_type_expressions.hpp"

namespace kvt::dsl_codegen {

namespace {

namespace ys = yaml_schemas;
using ast::attribute_call_expr;
using ast::Expr;

std::string_view sampling_member(ys::SamplingMethod method) {
  switch (method) {
    case ys::SamplingMethod::Disabled: return "Disabled";
    case ys::SamplingMethod::Head: return "Head";
    case ys::SamplingMethod::Random: return "Random";
  }
  return "Disabled";
}

Expr model_chain(std::string_view name, const ys::Model* model) {
  Expr chain = ast::call_expr(ast::name_expr("semantic_model"), {ast::string_literal_expr(std::string(name))});
  if (model == nullptr) return chain;
  if (model->description)
    chain = attribute_call_expr(std::move(chain), "description", {ast::string_literal_expr(*model->description)});
  if (!model->attributes.empty()) {
    std::vector<std::pair<std::string, Expr>> schema;
    schema.reserve(model->attributes.size());
    for (const auto& [attribute, value] : model->attributes) schema.emplace_back(attribute, data_type_expression(value.data_type));
    chain = attribute_call_expr(std::move(chain), "schema", {ast::dict_literal_expr(std::move(schema))});
  }
  if (model->sampling) {
    std::vector<Expr> args;
    args.push_back(ast::attribute_expr(ast::name_expr("SamplingMethod"), std::string(sampling_member(model->sampling->method))));
    if (model->sampling->limit) args.push_back(ast::uint_literal_expr(model->sampling->limit->count()));
    chain = attribute_call_expr(std::move(chain), "sampling", std::move(args));
  }
  if (model->metadata) {
    if (model->metadata->deprecated.value_or(false)) chain = attribute_call_expr(std::move(chain), "deprecated");
    if (model->metadata->document_collection.value_or(false))
      chain = attribute_call_expr(std::move(chain), "document_collection");
  }
  return chain;
}

std::vector<ast::Statement> import_statements(const GenerationState& state) {
  std::vector<ast::Statement> out;
  out.push_back(ast::import_from_stmt("kvt.spec", state.spec_imports.names()));
  if (!state.data_type_imports.empty()) out.push_back(ast::import_from_stmt("kvt.spec.data_types", state.data_type_imports.names()));
  if (!state.validation_imports.empty())
    out.push_back(ast::import_from_stmt("kvt.spec.validations", state.validation_imports.names()));
  std::vector<std::string> schema_names;
  if (state.uses_field) schema_names.emplace_back("Field");
  if (state.uses_sampling) schema_names.emplace_back("SamplingMethod");
  if (state.data_type_imports.contains("timestamp")) schema_names.emplace_back("DurationUnit");
  if (!schema_names.empty()) out.push_back(ast::import_from_stmt("kvt.core.yaml_schemas", std::move(schema_names)));
  return out;
}

void append_joined(std::string& out, const std::vector<ast::Statement>& statements) {
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (i != 0) out += '\n';
    out += ast::print_statement(statements[i]);
  }
}

}  // namespace

ModelsByName::ModelsByName(const ys::Models* models) {
  if (models == nullptr) return;
  index_.reserve(models->models.size());
  for (const ys::Model& m : models->models) index_.emplace(m.name.name, &m);
}

const ys::Model* ModelsByName::find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : it->second;
}

void collect_model_needs(const ModelsByName& models, GenerationState& state) {
  for (const std::string& name : state.model_refs.names()) {
    const ys::Model* model = models.find(name);
    if (model == nullptr) continue;
    for (const auto& [attribute, value] : model->attributes) collect_data_type_names(value.data_type, state);
    if (model->sampling) state.uses_sampling = true;
  }
}

std::vector<ast::Statement> model_statements(const ModelsByName& models, const GenerationState& state) {
  std::vector<ast::Statement> out;
  out.reserve(state.model_refs.names().size());
  for (const std::string& name : state.model_refs.names())
    out.push_back(ast::assign_stmt(lookup_model_variable(state, name), model_chain(name, models.find(name))));
  return out;
}

std::string assemble_module(const GenerationState& state, const std::vector<ast::Statement>& models, Expr spec,
                            Layout layout) {
  const std::vector<ast::Statement> imports = import_statements(state);
  const ast::Statement spec_statement = ast::assign_stmt("spec", std::move(spec));
  if (layout == Layout::from_trees) {
    const std::span<const ast::Statement> blocks[] = {imports, models, std::span(&spec_statement, 1)};
    if (auto formatted = format::format_blocks(blocks))
      return std::move(*formatted);
  }
  // A statement the layout cannot read (a name that is no Python name) keeps the printed text.
  std::string text;
  append_joined(text, imports);
  text += "\n\n";
  if (!models.empty()) {
    append_joined(text, models);
    text += "\n\n";
  }
  text += ast::print_statement(spec_statement);
  text += '\n';
  auto formatted = format::format_module(text);
  return formatted ? std::move(*formatted) : std::move(text);
}

}  // namespace kvt::dsl_codegen
