/*
 * Checks the YAML reading of user functions and RPC outputs, and the order and names of the keys
 * an RPC output is written with. The tables give a YAML text and its outcome, which is the YAML
 * written back or an error message; a third text appears where the same input has a different
 * outcome under another reading regime. Separate checks use the key-path regime, whose messages
 * start with the path of the failing key. The last test writes into a JSON value instead of text,
 * so that key order can be compared directly.
 */
#include <gtest/gtest.h>

#include "reading_regimes.hpp"
#include "yaml_schemas/functions/rpc_output.hpp"
#include "yaml_schemas/functions/user_function.hpp"
#include "json/writer.hpp"

namespace {

using namespace kvt;
using namespace kvt::yaml_schemas;
using regimes::check_rows;
using regimes::outcome;
using regimes::Regime;

// The tail shared by the rows with an unknown function key. It lists `request` and `response`
// beside the `-model` names because both spellings are accepted for the same field. The rows wrap
// it in std::string, as a string literal cannot be joined to a string_view with +.
constexpr std::string_view kFunctionKeys =
    "expected one of `description`, `request`, `request-model`, `response`, `response-model`, `promises`";

TEST(UserFunction, Reading) {
  // In list form the reported length is the position that could not be filled: `[a]` stops at
  // `source` with 1, while `[a, b]` gets past `lifecycle`, which may be left out, and stops at
  // `compute` with 3. A null `compute` or `service` is dropped from the output, but an empty
  // `service` text is kept as `''`. Repeated lifecycle entries are kept as given. Values such as 5
  // and null that are taken as text come back quoted, so that they stay text when read again.
  check_rows<UserFunction>({
      {"name: p\nsource: provision/__provision__.py", "name: p\nsource: provision/__provision__.py\n"},
      {"source: s", "missing field `name`"},
      {"lifecycle: [a]", "missing field `name`"},
      {"name: p", "missing field `source`"},
      {"", "missing field `name`", "invalid type: Option value, expected struct UserFunction"},
      {"~", "invalid type: unit value, expected struct UserFunction"},
      {"[a]", "invalid type: sequence, expected struct UserFunction",
       "invalid length 1, expected struct UserFunction with 4 elements"},
      {"[a, b]", "invalid type: sequence, expected struct UserFunction",
       "invalid length 3, expected struct UserFunction with 4 elements"},
      {"[a, b, [x], ~]", "invalid type: sequence, expected struct UserFunction", "name: a\nsource: b\nlifecycle:\n- x\n"},
      {"name: p\nsource: s\nlifecycle: [provision, provision]",
       "name: p\nsource: s\nlifecycle:\n- provision\n- provision\n"},
      {"name: p\nsource: s\nlifecycle:", "name: p\nsource: s\n", "invalid type: unit value, expected a sequence"},
      {"name: p\nsource: s\nlifecycle: ~", "invalid type: unit value, expected a sequence"},
      {"name: p\nsource: s\nlifecycle: provision", "invalid type: string \"provision\", expected a sequence"},
      {"name: p\nsource: s\nlifecycle: [[a]]", "invalid type: sequence, expected a string"},
      {"name: p\nsource: s\ncompute:", "name: p\nsource: s\n"},
      {"name: p\nsource: s\ncompute: ~", "name: p\nsource: s\n"},
      {"name: p\nsource: s\ncompute: {}", "missing field `driver`"},
      {"name: p\nsource: s\ncompute: x", "invalid type: string \"x\", expected struct UserFunctionCompute"},
      {"name: p\nsource: s\ncompute: {driver: k8s}", "name: p\nsource: s\ncompute:\n  driver: k8s\n"},
      {"name: p\nsource: s\ncompute: {driver: 'a b', service: ''}",
       "name: p\nsource: s\ncompute:\n  driver: a b\n  service: ''\n"},
      {"name: p\nsource: s\ncompute: {driver: k, service: ~}", "name: p\nsource: s\ncompute:\n  driver: k\n"},
      {"name: p\nsource: s\ncompute: {driver: k, config: {}}", "unknown field `config`, expected `driver` or `service`"},
      {"name: p\nsource: s\ncompute: {driver: k, driver: j}", "duplicate field `driver`"},
      {"entrypoint: x", "unknown field `entrypoint`, expected one of `name`, `source`, `lifecycle`, `compute`"},
      {"name: 5\nsource: null", "name: '5'\nsource: 'null'\n", "invalid type: integer `5`, expected a string"},
      {"name: [x]\nsource: s", "invalid type: sequence, expected a string"},
      {"name: p\nname: q", "duplicate field `name`"},
      {"compute: ~\nname: p\nsource: s\nlifecycle: [b]", "name: p\nsource: s\nlifecycle:\n- b\n"},
  });
  // The path names the unknown key itself, `compute.image`, and not just the map that holds it.
  EXPECT_EQ(outcome<UserFunction>("name: p\nsource: s\ncompute: {image: x}", Regime::key_path),
            "compute.image: unknown field `image`, expected `driver` or `service`");
}

TEST(RpcOutput, Reading) {
  // Port names are data, not fields, so repeating one is no error: in the row with `a`, `b`, `a`
  // the last value `z` wins but `a` keeps its first place. A repeated field is refused, and
  // `request` with `request-model` counts as a repeat because both fill one field. An empty
  // `config` is left out of the output, whereas an empty `promises` map is kept and only a null
  // one disappears. Short names are accepted on input, but the output uses the `-model` names.
  check_rows<RpcOutput>({
      {"{}", "{}\n"},
      {"ports:\nfunctions:", "{}\n", "invalid type: unit value, expected a map"},
      {"ports: ~", "invalid type: unit value, expected a map"},
      {"ports: []", "invalid type: sequence, expected a map"},
      {"ports:\n  p:", "missing field `service`", "invalid type: unit value, expected struct RpcOutputPort"},
      {"ports: {p: {service: s}}", "ports:\n  p:\n    service: s\n"},
      {"ports: {p: {service: 5}}", "ports:\n  p:\n    service: '5'\n", "invalid type: integer `5`, expected a string"},
      {"ports: {p: {service: }}", "ports:\n  p:\n    service: ''\n", "invalid type: unit value, expected a string"},
      {"ports: {p: {service: s, config: {a: 1}}}", "ports:\n  p:\n    config:\n      a: 1\n    service: s\n"},
      {"ports: {p: {service: s, config: {}}}", "ports:\n  p:\n    service: s\n"},
      {"ports: {p: {service: s, port: 1}}", "unknown field `port`, expected `config` or `service`"},
      {"ports: {b: {service: 1x}, a: {service: 2x}}", "ports:\n  b:\n    service: 1x\n  a:\n    service: 2x\n"},
      {"ports: {a: {service: x}, b: {service: y}, a: {service: z}}",
       "ports:\n  a:\n    service: z\n  b:\n    service: 'y'\n"},
      {"functions:\n  f:", "missing field `request-model`", "invalid type: unit value, expected struct RpcFunction"},
      {"functions: {f: {request-model: a}}", "missing field `response-model`"},
      {"functions: {f: {request: A, response: B}}", "functions:\n  f:\n    request-model: A\n    response-model: B\n"},
      {"functions: {f: {request: A, request-model: B}}", "duplicate field `request-model`"},
      {"functions: {f: {response-model: A, response: B}}", "duplicate field `response-model`"},
      {"functions:\n  f:\n    request-model: 42\n    response-model:",
       "functions:\n  f:\n    request-model: '42'\n    response-model: ''\n",
       "invalid type: integer `42`, expected a string"},
      {"functions: {f: {timeout: 1}}", "unknown field `timeout`, " + std::string(kFunctionKeys)},
      {"functions: {f: {contracts: []}}", "unknown field `contracts`, " + std::string(kFunctionKeys)},
      {"functions: {f: {request: a, response: b, description: ~, promises: }}",
       "functions:\n  f:\n    request-model: a\n    response-model: b\n"},
      {"functions: {f: {request: a, response: b, description: 'd', promises: {}}}",
       "functions:\n  f:\n    description: d\n    request-model: a\n    response-model: b\n    promises: {}\n"},
      {"functions: {f: {request: a, response: b, promises: {contracts: [c1, c2]}}}",
       "functions:\n  f:\n    request-model: a\n    response-model: b\n    promises:\n      contracts:\n      - c1\n      - c2\n"},
      {"functions: {f: {request: a, response: b, promises: {contracts: [1, true]}}}",
       "functions:\n  f:\n    request-model: a\n    response-model: b\n    promises:\n      contracts:\n      - '1'\n      - 'true'\n",
       "invalid type: integer `1`, expected a string"},
      {"functions: {f: {request: a, response: b, promises: {contracts: ~}}}", "invalid type: unit value, expected a sequence"},
      {"functions: {f: {request: a, response: b, promises: {contract: []}}}", "unknown field `contract`, expected `contracts`"},
      {"functions: {f: {request: a, response: b, promises: x}}", "invalid type: string \"x\", expected struct RpcFunctionPromises"},
      {"ports: {}\nports: {}", "duplicate field `ports`"},
      {"port: {}", "unknown field `port`, expected `ports` or `functions`"},
      {"~", "invalid type: unit value, expected struct RpcOutput"},
      {"[]", "invalid type: sequence, expected struct RpcOutput", "{}\n"},
  });
  // The path shows the key as the user wrote it, `response`, even though the field is written out
  // as `response-model`.
  EXPECT_EQ(outcome<RpcOutput>("functions:\n  get-order:\n    request: a\n    response: [b]\n", Regime::key_path),
            "functions.get-order.response: invalid type: sequence, expected a string");
}

TEST(RpcOutput, WrittenWithMainKeysInOrder) {
  // The input lists every group of keys in the reverse of the expected order and uses the short
  // names, so a writer that merely echoed its input would fail the checks below.
  auto out = records::read_yaml<RpcOutput>(
      "functions:\n  f:\n    promises: {contracts: [c]}\n    response: B\n    request: A\n    description: d\n"
      "ports:\n  p: {service: s, config: {k: v}}\n");
  // Stops the test on a failed read, since the code below dereferences `out`.
  ASSERT_TRUE(out) << out.error().text();
  json::ValueBuilder sink;
  ASSERT_TRUE(records::Schema<RpcOutput>::write(sink, *out));
  // `v` has to outlive the pointers `f` and `p` below, which point into it.
  json::Value v = std::move(sink).take();
  // Collects the member names in stored order, so the vector comparisons check order as well as
  // presence. The value passed in must be an object, because the result of as_object() is
  // dereferenced directly.
  auto keys_of = [](const json::Value& value) {
    std::vector<std::string> keys;
    for (const auto& [k, member] : *value.as_object()) keys.push_back(k);
    return keys;
  };
  EXPECT_EQ(keys_of(v), (std::vector<std::string>{"ports", "functions"}));
  const json::Value* f = v.as_object()->find("functions")->as_object()->find("f");
  // The short input names `request` and `response` must not show up here.
  EXPECT_EQ(keys_of(*f), (std::vector<std::string>{"description", "request-model", "response-model", "promises"}));
  const json::Value* p = v.as_object()->find("ports")->as_object()->find("p");
  EXPECT_EQ(keys_of(*p), (std::vector<std::string>{"config", "service"}));
}

}  // namespace
