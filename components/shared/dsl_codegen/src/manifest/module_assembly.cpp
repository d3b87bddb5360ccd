/*
 * Puts together a module's text in a fixed order: imports, one assignment for each referenced
 * model, then the spec. The imports are derived from names and flags gathered in GenerationState,
 * so collect_model_needs and the building of the spec expression have to come before
 * assemble_module. Statements are either laid out one by one from their trees or printed and
 * formatted as a whole; the second way also serves when the first gives up. ModelsByName supplies
 * the model definitions to both the collecting and the building step.
 */
#include "dsl_codegen/manifest/module_assembly.hpp"

#include <utility>

#include "dsl_codegen/format/format_module.hpp"
#include "dsl_codegen/manifest/data_type_expressions.hpp"
#include "interrupt/check.hpp"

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

// Each step wraps the chain so far in another method call, so the order of the ifs is the order in
// the output. A name without a definition is no error: it gives a bare semantic_model("name")
// call.
Expr model_chain(std::string_view name, const ys::Model* model) {
  Expr chain = ast::call_expr(ast::name_expr("semantic_model"), ast::exprs(ast::string_literal_expr(std::string(name))));
  if (model == nullptr) return chain;
  if (model->description)
    chain = attribute_call_expr(std::move(chain), "description", ast::exprs(ast::string_literal_expr(*model->description)));
  if (!model->attributes.empty()) {
    // Built in place: a model may have thousands of attributes.
    ast::DictLiteral schema;
    schema.items.reserve(model->attributes.size());
    for (const auto& [attribute, value] : model->attributes)
      schema.items.emplace_back(ast::string_literal_expr(attribute), data_type_expression(value.data_type));
    chain = attribute_call_expr(std::move(chain), "schema", ast::exprs(Expr{std::move(schema)}));
  }
  if (model->sampling) {
    std::vector<Expr> args;
    args.push_back(ast::attribute_expr(ast::name_expr("SamplingMethod"), std::string(sampling_member(model->sampling->method))));
    if (model->sampling->limit) args.push_back(ast::uint_literal_expr(model->sampling->limit->count()));
    chain = attribute_call_expr(std::move(chain), "sampling", std::move(args));
  }
  if (model->metadata) {
    // An absent flag and an explicit false both add nothing; only true adds the call, which takes
    // no argument.
    if (model->metadata->deprecated.value_or(false)) chain = attribute_call_expr(std::move(chain), "deprecated");
    if (model->metadata->document_collection.value_or(false))
      chain = attribute_call_expr(std::move(chain), "document_collection");
  }
  return chain;
}

// The kvt.spec line needs no check for emptiness, because the GenerationState constructor already
// pushes "data_product". The other lines appear only when something was recorded for them.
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

// The newline goes before a statement and not after it, so a single '\n' added by the caller
// between two groups becomes one blank line.
void append_printed(std::string& out, const ast::Statement& statement) {
  if (!out.empty()) out += '\n';
  out += ast::print_statement(statement);
}

}  // namespace

// Stores pointers into the caller's list, which must neither be destroyed nor reallocated while
// the index is in use. When two models share a name, emplace keeps the first. A null argument
// leaves the index empty.
ModelsByName::ModelsByName(const ys::Models* models) {
  if (models == nullptr) return;
  index_.reserve(models->models.size());
  for (const ys::Model& m : models->models) index_.emplace(m.name.name, &m);
}

const ys::Model* ModelsByName::find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : it->second;
}

// Visits only models the module refers to, so types used by other models are not imported.
// Undefined names are skipped, as model_chain writes no types for them.
void collect_model_needs(const ModelsByName& models, GenerationState& state) {
  for (const std::string& name : state.model_refs.names()) {
    const ys::Model* model = models.find(name);
    if (model == nullptr) continue;
    for (const auto& [attribute, value] : model->attributes) collect_data_type_names(value.data_type, state);
    if (model->sampling) state.uses_sampling = true;
  }
}

ast::Statement model_statement(const ModelsByName& models, const GenerationState& state, std::string_view name) {
  return ast::assign_stmt(lookup_model_variable(state, name), model_chain(name, models.find(name)));
}

std::string assemble_module(const GenerationState& state, const ModelsByName& models, Expr spec, Layout layout,
                            std::size_t expected_size, const std::function<void()>& spec_laid_out) {
  const std::vector<ast::Statement> imports = import_statements(state);
  ast::Statement spec_statement = ast::assign_stmt("spec", std::move(spec));
  const std::vector<std::string>& model_names = state.model_refs.names();
  if (layout == Layout::from_trees) {
    format::ModuleLayout module(expected_size);
    auto lay_out = [&] {
      // The flag is true for the first statement of each group: the first import, the first model
      // and the spec.
      for (std::size_t i = 0; i < imports.size(); ++i)
        if (!module.add(imports[i], i == 0)) return false;
      for (std::size_t i = 0; i < model_names.size(); ++i)
        if (!module.add(model_statement(models, state, model_names[i]), i == 0)) return false;
      // The spec's tree, which holds every free-form value, goes once its leaves are built; where
      // they cannot be, it is left for the printed text below.
      return module.add(std::move(spec_statement), true, spec_laid_out);
    };
    if (lay_out()) return std::move(module).take();
    // Given up at Ctrl-C: the caller fails the call.
    if (interrupt::stop_requested(interrupt::installed())) return {};
  }
  // The printed text, formatted as a whole; a statement the layout cannot read (a name that is no
  // Python name) keeps it unformatted.
  std::string text;
  // Starts afresh from the imports, which were passed on as const and are intact, and builds the
  // model statements again. Nothing from a failed layout is reused.
  for (const ast::Statement& statement : imports) append_printed(text, statement);
  text += '\n';
  for (const std::string& name : model_names) append_printed(text, model_statement(models, state, name));
  // Without models the newline after the imports already separates them from the spec; another
  // would leave two blank lines.
  if (!model_names.empty()) text += '\n';
  append_printed(text, spec_statement);
  text += '\n';
  auto formatted = format::format_module(text);
  return formatted ? std::move(*formatted) : std::move(text);
}

}  // namespace kvt::dsl_codegen
