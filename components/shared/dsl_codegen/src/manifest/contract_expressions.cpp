/*
 * Turns one custom contract of a manifest into the Python DSL expressions that declare it. A
 * custom Python contract becomes a single chain starting at custom(...), while a data quality
 * contract becomes one quality(...) chain per source, which is why the result is a vector.
 * Building a chain also records the imports it needs in the shared GenerationState, and a separate
 * pass gathers the names of the models a contract mentions. Only the data quality path can fail.
 */
#include "dsl_codegen/manifest/contract_expressions.hpp"

#include <string>
#include <utility>

#include "dsl_codegen/ast/code_points.hpp"

namespace kvt::dsl_codegen {

namespace {

using ast::attribute_call_expr;
using ast::call_expr;
using ast::Expr;
using ast::name_expr;
using ast::string_literal_expr;
using yaml_schemas::ContractComputeDriver;
using yaml_schemas::ContractComputeService;
using yaml_schemas::CustomPythonContract;
using yaml_schemas::DataQualityContract;
using yaml_schemas::ServiceReference;

// The view points into the argument, so it must not outlive the compute variant; python_contract
// copies it into a string at once.
std::string_view compute_service_text(const yaml_schemas::CustomContractCompute& compute) {
  return std::visit(
      [](const auto& c) -> std::string_view {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, ServiceReference>) return c.name;
        else if constexpr (std::is_same_v<C, ContractComputeDriver>) return c.driver;
        else return c.service.name;
      },
      compute);
}

Expr python_contract(const CustomPythonContract& c, GenerationState& state) {
  state.spec_imports.push("custom");
  Expr chain = call_expr(name_expr("custom"), ast::exprs(string_literal_expr(c.name ? *c.name : "custom_check")));
  if (c.source) {
    state.spec_imports.push("script");
    Expr verify = call_expr(name_expr("script"), ast::exprs(string_literal_expr(*c.source)));
    // The compute call hangs on script(...), inside the verify argument, so it can only be emitted
    // when there is a source.
    if (c.compute_service)
      verify = attribute_call_expr(std::move(verify), "compute",
                                   {string_literal_expr(std::string(compute_service_text(*c.compute_service)))});
    chain = attribute_call_expr(std::move(chain), "verify", ast::exprs(std::move(verify)));
  }
  // The single model comes first, then the list in its order, each as its own model call.
  if (c.model) chain = attribute_call_expr(std::move(chain), "model", ast::exprs(model_variable_expr(state, c.model->name)));
  for (const auto& m : c.models) chain = attribute_call_expr(std::move(chain), "model", ast::exprs(model_variable_expr(state, m.name)));
  if (!c.source && c.compute_service) {
    std::string name = c.name ? "Some(" + quoted_for_warning(*c.name) + ")" : "None";
    state.warn("warning: contract " + name +
               " has compute_service but no source; cannot emit .compute() without a verify script\n");
  }
  if (c.description) chain = attribute_call_expr(std::move(chain), "description", ast::exprs(string_literal_expr(*c.description)));
  return chain;
}

Generated<std::vector<Expr>> quality_contract(const DataQualityContract& c, std::string_view path,
                                              GenerationState& state) {
  state.spec_imports.push("quality");
  std::string_view tool = c.data_quality_tool;
  // Both spellings end up as the name gx, in the expression and in the import. A tool other than
  // gx or soda gets no validation import, and must be a plain Python name because it is printed as
  // a bare identifier, not as a string.
  if (tool == "gx" || tool == "great_expectations") {
    tool = "gx";
    state.validation_imports.push("gx");
  } else if (tool == "soda") {
    state.validation_imports.push("soda");
  } else if (!ast::is_plain_python_name(tool)) {
    return std::unexpected(GenerationError{std::string(path) + ".dataQualityTool: data-quality tool " +
                                           quoted_for_warning(tool) + " is not a valid Python name"});
  }
  // Without sources the loop below would produce nothing and the contract would vanish, so one
  // empty source stands in. Two sources give two chains that repeat the same name, model and
  // description.
  static const std::vector<std::string> kOneEmptySource{std::string()};
  const auto& sources = c.sources.empty() ? kOneEmptySource : c.sources;
  std::vector<Expr> out;
  out.reserve(sources.size());
  for (const std::string& source : sources) {
    Expr chain = call_expr(name_expr("quality"), ast::exprs(name_expr(std::string(tool)), string_literal_expr(source)));
    if (c.name) chain = attribute_call_expr(std::move(chain), "name", ast::exprs(string_literal_expr(*c.name)));
    if (c.model) chain = attribute_call_expr(std::move(chain), "model", ast::exprs(model_variable_expr(state, c.model->name)));
    if (c.description) chain = attribute_call_expr(std::move(chain), "description", ast::exprs(string_literal_expr(*c.description)));
    out.push_back(std::move(chain));
  }
  return out;
}

}  // namespace

Generated<std::vector<Expr>> contract_expressions(const yaml_schemas::CustomContract& contract,
                                                  std::string_view path, GenerationState& state) {
  if (const auto* python = std::get_if<CustomPythonContract>(&contract)) {
    std::vector<Expr> out;
    out.push_back(python_contract(*python, state));
    return out;
  }
  return quality_contract(std::get<DataQualityContract>(contract), path, state);
}

// Records names only and builds no expression, so it leaves the imports and warnings alone.
void collect_contract_models(const yaml_schemas::CustomContract& contract, GenerationState& state) {
  std::visit(
      [&](const auto& c) {
        if (c.model) state.model_refs.push(c.model->name);
        for (const auto& m : c.models) state.model_refs.push(m.name);
      },
      contract);
}

}  // namespace kvt::dsl_codegen
