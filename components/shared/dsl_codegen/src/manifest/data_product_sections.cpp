/*
 * Translates the input, output, RPC, policy and executor parts of a manifest into method calls on
 * a DSL chain. The collect functions only push model names into the shared GenerationState, while
 * the append functions take the chain by value, extend it and return it, so a caller must go on
 * with the returned expression. Both groups walk the same expectations, promises and contracts and
 * have to stay in step. Building also notes the DSL functions to import and warns about settings
 * it cannot express. Failures come from contract expressions alone and carry the manifest path of
 * the contract.
 */
#include "dsl_codegen/manifest/data_product_sections.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "dsl_codegen/manifest/contract_expressions.hpp"
#include "dsl_codegen/manifest/data_type_expressions.hpp"
#include "result/try.hpp"

namespace kvt::dsl_codegen {

namespace {

namespace ys = yaml_schemas;
using ast::attribute_call_expr;
using ast::call_expr;
using ast::Expr;
using ast::name_expr;
using ast::string_literal_expr;

// A call of a DSL function, noting the name as imported.
Expr dsl_call(GenerationState& state, std::string_view function, std::vector<Expr> args = {},
              ast::Keywords keywords = {}) {
  // Arguments are already built when this runs, so the names of nested calls are pushed before the
  // outer one.
  state.spec_imports.push(function);
  return call_expr(name_expr(std::string(function)), std::move(args), std::move(keywords));
}

// Extends the path used in error messages: "output.promises.validation" and 1 give
// "output.promises.validation[1]", to which a bad quality tool adds ".dataQualityTool".
std::string indexed(std::string_view path, std::size_t i) { return std::string(path) + "[" + std::to_string(i) + "]"; }

void collect_contracts_models(const std::vector<ys::CustomContract>& contracts, GenerationState& state) {
  for (const auto& c : contracts) collect_contract_models(c, state);
}

// `method(contract expression)` once per expression of each contract, in order.
Generated<Expr> append_contracts(Expr chain, std::string_view method, const std::vector<ys::CustomContract>& contracts,
                                 std::string_view path, GenerationState& state) {
  for (std::size_t i = 0; i < contracts.size(); ++i) {
    KVT_TRY_ASSIGN(expressions, contract_expressions(contracts[i], indexed(path, i), state));
    // One contract can add several calls: a quality contract with two sources, appended with
    // "promise", gives two promise calls in the order of the sources.
    for (Expr& e : expressions) chain = attribute_call_expr(std::move(chain), std::string(method), ast::exprs(std::move(e)));
  }
  return chain;
}

// The compute expression of an executor: `script(text)` when its configuration holds a text under
// "script", otherwise `remote()`.
Expr executor_compute(const ys::Executor& executor, GenerationState& state) {
  // A "script" entry that is not a string counts as no script here and ends in remote().
  const json::Value* script = executor.config.map.find("script");
  if (script != nullptr)
    if (const auto* text = script->as_string()) return dsl_call(state, "script", ast::exprs(string_literal_expr(std::string(*text))));
  return dsl_call(state, "remote");
}

// Builds data_product_input().source(...) followed by one expectation call per model and per
// contract expression. The source joins product and port: "orders" and "daily" give
// "orders#/output/port/daily".
Generated<Expr> aggregate_input_expression(const ys::AggregateInput& input, std::string_view path,
                                           const std::optional<ys::AggregateExpectations>& shared,
                                           GenerationState& state) {
  Expr chain = dsl_call(state, "data_product_input");
  chain = attribute_call_expr(std::move(chain), "source",
                              {string_literal_expr(input.data_product + "#/output/port/" + input.output)});
  // The input's own expectations replace those of the inputs section.
  const ys::AggregateExpectations* expects = input.expects ? &*input.expects : shared ? &*shared : nullptr;
  // The choice is all or nothing: an input with its own expectations, even empty ones, gets none
  // of the shared ones.
  if (expects == nullptr) return chain;
  // The path has to follow the same choice as the pointer above, so that an error in a shared
  // contract names the inputs section and not the input that happened to use it.
  std::string expects_path = input.expects ? std::string(path) + ".expects" : "inputs.expectations";
  for (const auto& entry : expects->model)
    chain = attribute_call_expr(std::move(chain), "expectation", ast::exprs(model_variable_expr(state, entry.mine.name)));
  return append_contracts(std::move(chain), "expectation", expects->validation, expects_path + ".validation", state);
}

// The shared expectations of the inputs section are not passed in, so an input of this kind has
// only its own. Calls are added in the order source, config, update_trigger, expectation.
Generated<Expr> source_aligned_input_expression(const ys::SourceAlignedInput& input, std::string_view path,
                                                GenerationState& state) {
  Expr chain = dsl_call(state, "source_aligned_input");
  chain = attribute_call_expr(std::move(chain), "source", ast::exprs(string_literal_expr(input.service)));
  if (!input.config.empty()) chain = attribute_call_expr(std::move(chain), "config", ast::exprs(config_map_literal(input.config.map)));
  for (std::size_t i = 0; i < input.triggers.size(); ++i)
    chain = attribute_call_expr(std::move(chain), "update_trigger", ast::exprs(dsl_call(state, "DataTrigger")));
  if (!input.expects) return chain;
  for (const auto& entry : input.expects->model)
    chain = attribute_call_expr(std::move(chain), "expectation", ast::exprs(model_variable_expr(state, entry.model.name)));
  return append_contracts(std::move(chain), "expectation", input.expects->validation,
                          std::string(path) + ".expects.validation", state);
}

// `promise(model)` per promised model, then `promise(contract)` per contract expression.
Generated<Expr> append_promises(Expr chain, const ys::Promises& promises, std::string_view path, GenerationState& state) {
  for (const auto& model : promises.model)
    chain = attribute_call_expr(std::move(chain), "promise", ast::exprs(model_variable_expr(state, model.name)));
  return append_contracts(std::move(chain), "promise", promises.validation, std::string(path) + ".validation", state);
}

// Joins the quoted names with ", " inside square brackets; an empty list gives "[]".
std::string bracketed_names(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) out += ", ";
    out += quoted_for_warning(names[i]);
  }
  return out + "]";
}

}  // namespace

// Shared expectations are collected once, ahead of the sources, and whether or not an input ends
// up using them.
void collect_input_models(const ys::ManifestInputs& inputs, GenerationState& state) {
  if (inputs.expectations) {
    for (const auto& entry : inputs.expectations->model) state.model_refs.push(entry.mine.name);
    collect_contracts_models(inputs.expectations->validation, state);
  }
  for (const auto& [name, input] : inputs.sources) {
    if (const auto* aggregate = std::get_if<ys::AggregateInput>(&input)) {
      // Nothing is lost by skipping: the shared expectations this input falls back on were
      // collected above.
      if (!aggregate->expects) continue;
      for (const auto& entry : aggregate->expects->model) state.model_refs.push(entry.mine.name);
      collect_contracts_models(aggregate->expects->validation, state);
    } else {
      const auto& source = std::get<ys::SourceAlignedInput>(input);
      if (!source.expects) continue;
      for (const auto& entry : source.expects->model) state.model_refs.push(entry.model.name);
      collect_contracts_models(source.expects->validation, state);
    }
  }
}

void collect_output_models(const ys::ManifestOutput& output, GenerationState& state) {
  // Promises have the same shape on the output as a whole and on each port, so one lambda serves
  // both.
  auto promised = [&](const ys::Promises& p) {
    for (const auto& model : p.model) state.model_refs.push(model.name);
    collect_contracts_models(p.validation, state);
  };
  if (output.promises) promised(*output.promises);
  for (const auto& [name, port] : output.ports)
    if (port.promises) promised(*port.promises);
}

// These are the two models that append_rpc_output passes to rpc_function.
void collect_rpc_output_models(const ys::RpcOutput& rpc_output, GenerationState& state) {
  for (const auto& [name, function] : rpc_output.functions) {
    state.model_refs.push(function.request_model);
    state.model_refs.push(function.response_model);
  }
}

Expr append_controls(Expr chain, const std::vector<ys::Policy>& policies, GenerationState& state) {
  for (const ys::Policy& policy : policies) {
    // A single Owner resource makes the whole policy an owner() one. A policy without resources
    // becomes data_product_access(), since any_of is false on an empty range.
    bool owner = std::any_of(policy.resources.begin(), policy.resources.end(),
                             [](const ys::PolicyResource& r) { return r.kind == ys::PolicyResourceTypes::Owner; });
    Expr access = dsl_call(state, owner ? "owner" : "data_product_access");
    if (policy.description)
      access = attribute_call_expr(std::move(access), "description", ast::exprs(string_literal_expr(*policy.description)));
    for (const auto& principal : policy.principals)
      access = attribute_call_expr(std::move(access), "user", ast::exprs(string_literal_expr(principal.user)));
    chain = attribute_call_expr(std::move(chain), "control", ast::exprs(string_literal_expr(policy.name), std::move(access)));
  }
  return chain;
}

// Adds transform(...) around a compute expression that grows in a fixed order: script or remote,
// then compute for the service, config for the remaining settings, and when for the sensor.
Expr append_transform(Expr chain, const ys::Executor& executor, GenerationState& state) {
  Expr compute = executor_compute(executor, state);
  if (executor.service) compute = attribute_call_expr(std::move(compute), "compute", ast::exprs(string_literal_expr(*executor.service)));
  // Every key but "script"; a repeated key keeps its first place and takes its last value. The
  // values are viewed, not copied: a configuration may hold millions of items.
  std::vector<ConfigMember> rest;
  // Maps a key to its index in rest. The keys are views into the executor's configuration, which
  // must stay unchanged while the map is in use.
  std::unordered_map<std::string_view, std::size_t> place;
  for (const json::Member& m : executor.config.map) {
    if (m.key == "script") continue;
    // rest.size() is the index the new member is about to get. With a=1, b=2, a=3, the first two
    // land at 0 and 1; the second a finds index 0 and overwrites its value, leaving a=3, b=2.
    auto [at, added] = place.try_emplace(std::string_view(m.key), rest.size());
    if (added)
      rest.push_back({std::string_view(m.key), &m.value});
    else
      rest[at->second].value = &m.value;
  }
  // A configuration holding nothing but "script" gets no config call.
  if (!rest.empty())
    compute = attribute_call_expr(std::move(compute), "config", ast::exprs(config_members_literal(std::move(rest))));
  if (executor.sensor) {
    if (executor.sensor->simple) {
      const auto& simple = *executor.sensor->simple;
      Expr sensor = dsl_call(state, "simple_sensor", {},
                             {{"startup", ast::bool_literal_expr(simple.startup)},
                              {"when", string_literal_expr(simple.when == ys::SimpleSensorConfigurationWhen::All ? "all" : "any")}});
      compute = attribute_call_expr(std::move(compute), "when", ast::exprs(std::move(sensor)));
    } else if (executor.sensor->expression) {
      // The transform is still emitted, just without a when call, so the warning is the only trace
      // of the sensor.
      state.warn("warning: expression sensor (when: " + quoted_for_warning(executor.sensor->expression->when) +
                 ") cannot be converted to Python DSL; manual conversion required\n");
    }
  }
  return attribute_call_expr(std::move(chain), "transform", ast::exprs(std::move(compute)));
}

// Adds one input(name, expression) call per source, then one global_trigger call per schedule, in
// manifest order. The first source that fails ends the work, and the chain moved in is not handed
// back.
Generated<Expr> append_inputs(Expr chain, const ys::ManifestInputs& inputs, GenerationState& state) {
  for (const auto& [name, input] : inputs.sources) {
    std::string path = "inputs.sources." + name;
    KVT_TRY_ASSIGN(expression,
                   std::holds_alternative<ys::AggregateInput>(input)
                       ? aggregate_input_expression(std::get<ys::AggregateInput>(input), path, inputs.expectations, state)
                       : source_aligned_input_expression(std::get<ys::SourceAlignedInput>(input), path, state));
    chain = attribute_call_expr(std::move(chain), "input", ast::exprs(string_literal_expr(name), std::move(expression)));
  }
  for (const auto& trigger : inputs.triggers) {
    Expr schedule = dsl_call(state, "ScheduleTrigger", {}, {{"cron_schedule", string_literal_expr(trigger.trigger.cron_schedule)}});
    chain = attribute_call_expr(std::move(chain), "global_trigger", ast::exprs(std::move(schedule)));
  }
  return chain;
}

// Builds the output expression on its own and attaches it to the chain last. Promises of the whole
// output come before the port calls, while a port's promises hang on its storage(...) expression.
Generated<Expr> append_output(Expr chain, const ys::ManifestOutput& output, GenerationState& state) {
  Expr out = dsl_call(state, "data_product_output");
  if (output.promises) {
    KVT_TRY_ASSIGN(promised, append_promises(std::move(out), *output.promises, "output.promises", state));
    // append_promises consumed out, so it has to be refilled before the ports are added to it.
    out = std::move(promised);
  }
  if (!output.ports.empty()) state.spec_imports.push("storage");
  for (const auto& [name, port] : output.ports) {
    Expr storage = dsl_call(state, "storage", ast::exprs(string_literal_expr(port.service)));
    if (!port.config.empty()) storage = attribute_call_expr(std::move(storage), "config", ast::exprs(config_map_literal(port.config.map)));
    if (port.promises) {
      // For a port named "main", an error in its first contract is reported under
      // "output.ports.main.promises.validation[0]".
      KVT_TRY_ASSIGN(promised, append_promises(std::move(storage), *port.promises, "output.ports." + name + ".promises", state));
      storage = std::move(promised);
    }
    out = attribute_call_expr(std::move(out), "port", ast::exprs(string_literal_expr(name), std::move(storage)));
  }
  return attribute_call_expr(std::move(chain), "output", ast::exprs(std::move(out)));
}

// The executor may be null, in which case each function is computed by remote().
Expr append_rpc_output(Expr chain, const ys::RpcOutput& rpc_output, const ys::Executor* executor, GenerationState& state) {
  Expr out = dsl_call(state, "data_product_rpc_output");
  if (!rpc_output.ports.empty()) state.spec_imports.push("rpc_server");
  for (const auto& [name, port] : rpc_output.ports)
    out = attribute_call_expr(std::move(out), "port",
                              ast::exprs(string_literal_expr(name),
                                         dsl_call(state, "rpc_server", ast::exprs(string_literal_expr(port.service)))));
  // Pushed ahead of the loop so that it precedes the script or remote import noted while the first
  // function's compute expression is built.
  if (!rpc_output.functions.empty()) state.spec_imports.push("rpc_function");
  for (const auto& [name, function] : rpc_output.functions) {
    // Built anew for each function because the expression is moved into the call. Only the choice
    // between script and remote is taken from the executor; its service, configuration and sensor
    // are applied by append_transform.
    Expr compute = executor != nullptr ? executor_compute(*executor, state) : dsl_call(state, "remote");
    // The arguments are positional: compute, request model, response model. A braced list is
    // evaluated left to right, so the request model's variable is asked for first.
    Expr fn = dsl_call(state, "rpc_function",
                       {std::move(compute), model_variable_expr(state, function.request_model),
                        model_variable_expr(state, function.response_model)});
    fn = attribute_call_expr(std::move(fn), "name", ast::exprs(string_literal_expr(name)));
    if (function.description) fn = attribute_call_expr(std::move(fn), "description", ast::exprs(string_literal_expr(*function.description)));
    // The function is emitted without its promises, and the warning lists the contracts left out.
    // An empty contract list stays silent.
    if (function.promises && !function.promises->contracts.empty())
      state.warn("warning: RPC function promises (contracts: " + bracketed_names(function.promises->contracts) +
                 ") not yet supported in Python DSL\n");
    out = attribute_call_expr(std::move(out), "function", ast::exprs(std::move(fn)));
  }
  return attribute_call_expr(std::move(chain), "output", ast::exprs(std::move(out)));
}

}  // namespace kvt::dsl_codegen
