#pragma once
// Custom contracts of an expectation or promise list as DSL expressions: one `custom(...)` chain
// for a Python contract, one `quality(...)` chain per source for a data-quality contract. The
// caller wraps each in `expectation(...)` or `promise(...)`.
#include <string_view>
#include <vector>

#include "dsl_codegen/ast/syntax.hpp"
#include "dsl_codegen/manifest/generation_state.hpp"
#include "yaml_schemas/contracts/custom_contract.hpp"

namespace kvt::dsl_codegen {

// `path` is the contract's key path in the manifest (for example
// "output.promises.validation[0]"); a data-quality tool that cannot stand as a Python name fails
// naming it, since the name would otherwise become code in the module.
Generated<std::vector<ast::Expr>> contract_expressions(const yaml_schemas::CustomContract& contract,
                                                       std::string_view path, GenerationState& state);

// The model names a contract refers to, in the order they count as model references: its
// `model`, then each of its `models`.
void collect_contract_models(const yaml_schemas::CustomContract& contract, GenerationState& state);

}  // namespace kvt::dsl_codegen
