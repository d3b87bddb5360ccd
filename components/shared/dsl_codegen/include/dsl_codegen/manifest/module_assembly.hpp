#pragma once
// The parts of a generated module around the data product statement: the models the DSL refers
// to (their data-type imports and their `semantic_model(...)` statements), the import lines, and
// the joining and formatting of the whole text.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dsl_codegen/ast/syntax.hpp"
#include "dsl_codegen/manifest/generation_state.hpp"
#include "yaml_schemas/models/model.hpp"

namespace kvt::dsl_codegen {

// The models of a models document by name; the first of two models with one name wins.
class ModelsByName {
 public:
  explicit ModelsByName(const yaml_schemas::Models* models);
  [[nodiscard]] const yaml_schemas::Model* find(std::string_view name) const;

 private:
  std::unordered_map<std::string_view, const yaml_schemas::Model*> index_;
};

// Notes the data-type names and sampling use of every referenced model that `models` holds.
void collect_model_needs(const ModelsByName& models, GenerationState& state);

// The `variable = semantic_model("name")...` statement of one referenced model.
ast::Statement model_statement(const ModelsByName& models, const GenerationState& state, std::string_view name);

// How the module is laid out: straight from the statements' syntax trees, or by printing the
// statements and formatting the text (slower; what the first must equal, for the fuzz target).
enum class Layout { from_trees, from_printed_text };

// The module text: imports, one statement per referenced model (in reference order) and the
// `spec = ...` statement, formatted; the printed, unformatted text when the formatter cannot lay it
// out. Each model statement is built when its turn comes and dropped once laid out, so that the
// syntax trees of all models are never held at once; `models` must stay valid throughout. The
// layout reserves room for `expected_size` bytes of text (the size of the documents read is a
// good guess).
//
// `spec_laid_out` runs once the spec statement's tree is no longer needed (its leaves are built),
// where the layout from trees succeeds: the caller may then free what its literals view.
std::string assemble_module(const GenerationState& state, const ModelsByName& models, ast::Expr spec,
                            Layout layout = Layout::from_trees, std::size_t expected_size = 0,
                            const std::function<void()>& spec_laid_out = {});

}  // namespace kvt::dsl_codegen
