// Manifest sections, read from YAML as the manifest reader reads them, turned into links of the
// data product chain; each case shows the chain printed on one line, the names imported and the
// warnings written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsl_codegen/manifest/data_product_sections.hpp"
#include "records/io.hpp"
#include "yaml_schemas/executors/executor.hpp"
#include "yaml_schemas/functions/rpc_output.hpp"
#include "yaml_schemas/governance/policies_schema.hpp"
#include "yaml_schemas/inputs/inputs_schema.hpp"
#include "yaml_schemas/outputs/output_schema.hpp"

namespace {

namespace ys = kvt::yaml_schemas;
using namespace kvt::dsl_codegen;

// Parses a fragment with the manifest's read options. On a parse error it records a failure with
// the text and the reason, then returns a default T, so the test goes on and may report further
// mismatches.
template <class T>
T read(std::string_view text) {
  auto v = kvt::records::read_yaml<T>(text, kvt::yaml::ReadOptions::manifest());
  // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
  // that returns one.
  EXPECT_TRUE(v) << text << "\n" << (v ? "" : v.error().text());
  return v ? std::move(*v) : T{};
}

// Only statements can be printed, so the expression is assigned to x and the four characters "x =
// " are cut off again.
std::string printed(const ast::Expr& e) { return ast::print_statement(ast::assign_stmt("x", e)).substr(4); }

// The state of one generation with its warnings captured. Imports, model references and warnings
// pile up in it, so each case needs a fresh one.
struct Generation {
  GenerationState state;
  std::vector<std::string> warnings;
  Generation() {
    // The callback holds this object's address, so a Generation must stay where it was built and
    // not be copied or moved.
    state.warn = [this](std::string_view w) { warnings.emplace_back(w); };
  }
  ast::Expr start() { return ast::call_expr(ast::name_expr("dp")); }
  // Names come in the order of first use. The expected lists below begin with data_product,
  // although start() does not ask for it.
  std::vector<std::string> imports() const { return state.spec_imports.names(); }
};

using Names = std::vector<std::string>;

// One owner resource is enough to make the whole policy an owner() control, even when it stands
// second in the list. The other policy becomes data_product_access(), and its empty principals add
// no user link.
TEST(Controls, OwnerWhenAnyResourceIsOwner) {
  Generation run;
  auto policies = read<std::vector<ys::Policy>>(R"(
- name: admins
  description: the owners
  principals: [{user: ann}, {user: bob}]
  resources: [{kind: dataProduct}, {kind: OWNER}]
- name: readers
  principals: []
  resources: [{kind: dataProduct}, {kind: outputs}]
)");
  EXPECT_EQ(printed(append_controls(run.start(), policies, run.state)),
            R"(dp().control("admins", owner().description("the owners").user("ann").user("bob")))"
            R"(.control("readers", data_product_access()))");
  EXPECT_EQ(run.imports(), (Names{"data_product", "owner", "data_product_access"}));
}

TEST(Transform, ComputeExpressionFromTheExecutor) {
  struct Case {
    const char* yaml;
    const char* chain;
    Names imports;
  };
  // A text script becomes script(...) and leaves the config map, so only retries remains there.
  // The number 7 is no script path: the result is remote() and that config is not written. With
  // both sensors present the simple one is used.
  Case cases[] = {
      {"driver: d\nconfig: {script: main.py, retries: 3}\n",
       R"(dp().transform(script("main.py").config({"retries": 3})))", {"data_product", "script"}},
      {"driver: d\nservice: spark\nconfig: {script: 7}\n", R"(dp().transform(remote().compute("spark")))",
       {"data_product", "remote"}},
      {"driver: d\n", "dp().transform(remote())", {"data_product", "remote"}},
      {"driver: d\nconfig: {script: a.py}\nsensor: {simple: {startup: false, when: any}, expression: {when: x}}\n",
       R"(dp().transform(script("a.py").when(simple_sensor(startup=False, when="any"))))",
       {"data_product", "script", "simple_sensor"}},
  };
  for (const Case& c : cases) {
    Generation run;
    EXPECT_EQ(printed(append_transform(run.start(), read<ys::Executor>(c.yaml), run.state)), c.chain) << c.yaml;
    EXPECT_EQ(run.imports(), c.imports) << c.yaml;
    // Matters most for the last case: an expression sensor beside a simple one is passed over
    // without a warning.
    EXPECT_TRUE(run.warnings.empty()) << c.yaml;
  }
}

// With no simple sensor to fall back on, the expression is dropped from the chain and the user is
// told to convert it by hand.
TEST(Transform, ExpressionSensorWarnsOnceAndAddsNothing) {
  Generation run;
  auto executor = read<ys::Executor>("driver: d\nsensor: {expression: {when: 'a \"b\"\tc'}}\n");
  EXPECT_EQ(printed(append_transform(run.start(), executor, run.state)), "dp().transform(remote())");
  // The expression is quoted with its inner quotes and its tab escaped, so the warning stays on
  // one line.
  EXPECT_EQ(run.warnings, (Names{"warning: expression sensor (when: \"a \\\"b\\\"\\tc\") cannot be converted to "
                                 "Python DSL; manual conversion required\n"}));
}

// Follows model and validation promises both on the output itself and on one of its ports.
TEST(Output, PromisesPortsAndContracts) {
  Generation run;
  auto output = read<ys::ManifestOutput>(R"(
promises:
  model: [orders]
  validation:
    - {dataQualityTool: great_expectations, sources: [a.yml, b.yml], name: q}
ports:
  main:
    service: s3
    config: {bucket: b}
    promises: {model: [sales-eu], validation: [{name: c, source: check.py, computeService: spark}]}
  plain: {service: pg}
)");
  // Order matters: references are collected first, variables are then assigned to them, and the
  // chain is built last because it prints those variables.
  collect_output_models(output, run.state);
  assign_model_variables(run.state);
  auto chain = append_output(run.start(), output, run.state);
  ASSERT_TRUE(chain);
  // Two sources give two quality promises, both carrying the name q, and great_expectations is
  // written as gx. A check with a source file becomes custom(...).verify(...), with its compute
  // service attached to the script.
  EXPECT_EQ(printed(*chain),
            R"(dp().output(data_product_output().promise(orders_model))"
            R"(.promise(quality(gx, "a.yml").name("q")).promise(quality(gx, "b.yml").name("q")))"
            R"(.port("main", storage("s3").config({"bucket": "b"}).promise(sales_eu_model))"
            R"(.promise(custom("c").verify(script("check.py").compute("spark")))))"
            R"(.port("plain", storage("pg"))))");
  EXPECT_EQ(run.imports(), (Names{"data_product", "data_product_output", "quality", "storage", "custom", "script"}));
  // The tool name is kept apart from the spec imports, so gx must not turn up in the list above.
  EXPECT_EQ(run.state.validation_imports.names(), (Names{"gx"}));
  // References keep the manifest's spelling, dash included; only the variable made from them is
  // changed to sales_eu_model.
  EXPECT_EQ(run.state.model_refs.names(), (Names{"orders", "sales-eu"}));
}

// Each case wraps one contract in an output and compares both the promise it becomes and the exact
// warnings.
TEST(Contracts, PythonContractShapesAndWarning) {
  struct Case {
    const char* contract;
    const char* promise;
    Names warnings;
  };
  // A nameless contract is called custom_check, and model comes before the entries of models. A
  // compute service needs a source to attach to, otherwise it is left out with a warning; given as
  // a map, only its service name is used. An empty source list still yields one quality promise,
  // with an empty path.
  Case cases[] = {
      {"{}", R"(custom("custom_check"))", {}},
      {"{name: n, model: m, models: [a, b], description: d}",
       R"(custom("n").model(m_model).model(a_model).model(b_model).description("d"))", {}},
      {"{computeService: spark}", R"(custom("custom_check"))",
       {"warning: contract None has compute_service but no source; cannot emit .compute() without a verify script\n"}},
      {"{name: 'x\"y', computeService: {driver: k8s}}", R"(custom('x"y'))",
       {"warning: contract Some(\"x\\\"y\") has compute_service but no source; cannot emit .compute() without a "
        "verify script\n"}},
      {"{source: c.py, computeService: {service: spark, config: {a: 1}}}",
       R"(custom("custom_check").verify(script("c.py").compute("spark")))", {}},
      {"{dataQualityTool: soda, sources: []}", R"(quality(soda, ""))", {}},
      {"{dataQualityTool: dbt, sources: [s], model: m, description: d}", R"(quality(dbt, "s").model(m_model).description("d"))", {}},
  };
  for (const Case& c : cases) {
    Generation run;
    auto output = read<ys::ManifestOutput>(std::string("promises: {validation: [") + c.contract + "]}");
    // No variables were assigned in this state, yet m prints as m_model: a reference without an
    // assigned variable gets the name derived from it.
    auto chain = append_output(run.start(), output, run.state);
    ASSERT_TRUE(chain) << c.contract;
    EXPECT_EQ(printed(*chain), std::string("dp().output(data_product_output().promise(") + c.promise + "))") << c.contract;
    EXPECT_EQ(run.warnings, c.warnings) << c.contract;
  }
}

// A tool name is written into the module as a bare name: text that is not a plain name would be
// code that runs when the module is imported.
TEST(Contracts, ToolThatIsNoPythonNameFailsWithItsKeyPath) {
  struct Case {
    const char* yaml;
    const char* message;
  };
  // The three bad names are a whole expression, a Python keyword and an empty string. The path
  // counts list entries from zero, so a bad tool after one valid contract is reported at
  // validation[1].
  Case cases[] = {
      {"promises: {validation: [{dataQualityTool: \"__import__('os').system('x')\", sources: [a]}]}",
       "output.promises.validation[0].dataQualityTool: data-quality tool \"__import__('os').system('x')\" is not a "
       "valid Python name"},
      {"ports: {p: {service: s, promises: {validation: [{name: ok}, {dataQualityTool: class, sources: []}]}}}",
       "output.ports.p.promises.validation[1].dataQualityTool: data-quality tool \"class\" is not a valid Python name"},
      {"promises: {validation: [{dataQualityTool: '', sources: []}]}",
       "output.promises.validation[0].dataQualityTool: data-quality tool \"\" is not a valid Python name"},
  };
  for (const Case& c : cases) {
    Generation run;
    auto chain = append_output(run.start(), read<ys::ManifestOutput>(c.yaml), run.state);
    // The error can be read only when no chain came back, hence the ASSERT.
    ASSERT_FALSE(chain) << c.yaml;
    EXPECT_EQ(chain.error().message, c.message);
  }
}

// The executor belongs to the whole product, so both functions print the same script("s.py") as
// their first argument.
TEST(RpcOutput, FunctionsTakeTheExecutorsComputeAndWarnAboutContracts) {
  auto rpc = read<ys::RpcOutput>(R"(
ports: {api: {service: grpc, config: {x: 1}}}
functions:
  lookup: {request-model: req, response-model: resp, description: finds, promises: {contracts: [c1, 'c"2']}}
  plain: {request: req, response: other}
)");
  {
    Generation run;
    collect_rpc_output_models(rpc, run.state);
    // Both functions ask for req, but it is listed once. The short keys request and response are
    // read like request-model and response-model.
    EXPECT_EQ(run.state.model_refs.names(), (Names{"req", "resp", "other"}));
    auto executor = read<ys::Executor>("driver: d\nconfig: {script: s.py}\n");
    // The port's config does not reach the chain: rpc_server takes the service name alone.
    EXPECT_EQ(printed(append_rpc_output(run.start(), rpc, &executor, run.state)),
              R"(dp().output(data_product_rpc_output().port("api", rpc_server("grpc")))"
              R"(.function(rpc_function(script("s.py"), req_model, resp_model).name("lookup").description("finds")))"
              R"(.function(rpc_function(script("s.py"), req_model, other_model).name("plain"))))");
    // Only lookup has contracts, so there is one warning, with the quote inside the second
    // contract name escaped.
    EXPECT_EQ(run.warnings,
              (Names{"warning: RPC function promises (contracts: [\"c1\", \"c\\\"2\"]) not yet supported in Python DSL\n"}));
    EXPECT_EQ(run.imports(), (Names{"data_product", "data_product_rpc_output", "rpc_server", "rpc_function", "script"}));
  }
  {
    // Without an executor the functions fall back to remote().
    Generation run;
    EXPECT_EQ(printed(append_rpc_output(run.start(), read<ys::RpcOutput>("functions: {f: {request: a, response: b}}"),
                                        nullptr, run.state)),
              R"(dp().output(data_product_rpc_output().function(rpc_function(remote(), a_model, b_model).name("f"))))");
  }
}

// Two references may lead to the same Python name, and a variable must not hide a name the module
// imports.
TEST(ModelVariables, SuffixedInReferenceOrderAndNeverAnImportedName) {
  Generation run;
  // The second sales-eu is a repeat and must not take a number of its own.
  for (const char* name : {"sales-eu", "sales_eu", "semantic", "2024_sales", "sales-eu"}) run.state.model_refs.push(name);
  assign_model_variables(run.state);
  EXPECT_EQ(lookup_model_variable(run.state, "sales-eu"), "sales_eu_model");
  // Both spellings derive sales_eu_model; the first one referenced keeps it and the next gets _2.
  EXPECT_EQ(lookup_model_variable(run.state, "sales_eu"), "sales_eu_model_2");
  // The derived name semantic_model is also the function that the module imports, so even the
  // first use is numbered.
  EXPECT_EQ(lookup_model_variable(run.state, "semantic"), "semantic_model_2");
  EXPECT_EQ(lookup_model_variable(run.state, "2024_sales"), "_2024_sales_model");
}

}  // namespace

namespace {

// An input with its own expects gets none of the shared ones: own loses the shared validation as
// well as the shared model. The input without expects takes both.
TEST(Inputs, OwnExpectationsReplaceTheSharedOnesAndTriggersFollow) {
  auto inputs = read<ys::ManifestInputs>(R"(
expectations:
  model: [{mine: shared, upstream: u}]
  validation: [{name: shared-check}]
sources:
  own: {dataProduct: up, output: main, expects: {model: [{mine: mine, upstream: u}]}}
  inherits: {dataProduct: other, output: port-2}
  aligned:
    service: pg
    config: {schema: s}
    triggers: [{kind: data-changed, service: a}, {kind: data-changed, service: b}]
    expects: {model: [{model: table-model, source: t}], validation: [{dataQualityTool: soda, sources: [x.yml]}]}
triggers: [{cronSchedule: '0 * * * *'}]
)");
  Generation run;
  collect_input_models(inputs, run.state);
  // Shared expectations are collected before those of the sources. Only the product's own side
  // counts; the upstream names u and t are not references.
  EXPECT_EQ(run.state.model_refs.names(), (Names{"shared", "mine", "table-model"}));
  assign_model_variables(run.state);
  auto chain = append_inputs(run.start(), inputs, run.state);
  ASSERT_TRUE(chain);
  // A source with dataProduct becomes data_product_input with a path to the port, one with service
  // becomes source_aligned_input. Its two triggers print as bare DataTrigger() calls without their
  // service, and the top-level trigger closes the chain as a global one.
  EXPECT_EQ(printed(*chain),
            R"(dp().input("own", data_product_input().source("up#/output/port/main").expectation(mine_model)))"
            R"(.input("inherits", data_product_input().source("other#/output/port/port-2").expectation(shared_model))"
            R"(.expectation(custom("shared-check"))))"
            R"(.input("aligned", source_aligned_input().source("pg").config({"schema": "s"}))"
            R"(.update_trigger(DataTrigger()).update_trigger(DataTrigger()).expectation(table_model_model))"
            R"(.expectation(quality(soda, "x.yml"))))"
            R"(.global_trigger(ScheduleTrigger(cron_schedule="0 * * * *")))");
  // The order follows the chain: an input's triggers are written before its expectations, so
  // DataTrigger precedes quality.
  EXPECT_EQ(run.imports(), (Names{"data_product", "data_product_input", "custom", "source_aligned_input", "DataTrigger",
                                  "quality", "ScheduleTrigger"}));
}

// The path uses the key under sources, here up, and not the name of the data product it points to.
TEST(Inputs, QualityToolPathNamesTheInput) {
  auto inputs = read<ys::ManifestInputs>(
      "sources: {up: {dataProduct: d, output: o, expects: {validation: [{dataQualityTool: 'a b', sources: []}]}}}");
  Generation run;
  auto chain = append_inputs(run.start(), inputs, run.state);
  ASSERT_FALSE(chain);
  EXPECT_EQ(chain.error().message,
            "inputs.sources.up.expects.validation[0].dataQualityTool: data-quality tool \"a b\" is not a valid Python name");
}

}  // namespace
