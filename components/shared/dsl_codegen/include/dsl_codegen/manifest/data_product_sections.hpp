#pragma once
// The manifest's sections as links of the data product chain (`control`, `transform`, `input`,
// `global_trigger`, `output`), and the model references each section makes. Each function takes
// the chain built so far and returns it with its calls appended, noting the DSL names it uses.
#include <vector>

#include "dsl_codegen/ast/syntax.hpp"
#include "dsl_codegen/manifest/generation_state.hpp"
#include "yaml_schemas/executors/executor.hpp"
#include "yaml_schemas/functions/rpc_output.hpp"
#include "yaml_schemas/governance/policies.hpp"
#include "yaml_schemas/inputs/inputs.hpp"
#include "yaml_schemas/outputs/output.hpp"

namespace kvt::dsl_codegen {

// Model references, appended to `model_refs` in the order the module's model statements follow.
void collect_input_models(const yaml_schemas::ManifestInputs& inputs, GenerationState& state);
void collect_output_models(const yaml_schemas::ManifestOutput& output, GenerationState& state);
void collect_rpc_output_models(const yaml_schemas::RpcOutput& rpc_output, GenerationState& state);

// One `control(name, owner()|data_product_access()...)` per policy.
ast::Expr append_controls(ast::Expr chain, const std::vector<yaml_schemas::Policy>& policies, GenerationState& state);
// `transform(script(...)|remote()...)`; may warn about an expression sensor.
ast::Expr append_transform(ast::Expr chain, const yaml_schemas::Executor& executor, GenerationState& state);
// One `input(name, ...)` per source, then one `global_trigger(...)` per scheduled trigger.
Generated<ast::Expr> append_inputs(ast::Expr chain, const yaml_schemas::ManifestInputs& inputs, GenerationState& state);
// `output(data_product_output()...)`.
Generated<ast::Expr> append_output(ast::Expr chain, const yaml_schemas::ManifestOutput& output, GenerationState& state);
// `output(data_product_rpc_output()...)`; `executor` supplies each function's compute expression.
ast::Expr append_rpc_output(ast::Expr chain, const yaml_schemas::RpcOutput& rpc_output,
                            const yaml_schemas::Executor* executor, GenerationState& state);

}  // namespace kvt::dsl_codegen
