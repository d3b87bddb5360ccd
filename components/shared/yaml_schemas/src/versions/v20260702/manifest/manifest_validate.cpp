// The whole-manifest check: the rules that tie the executors to the legacy executor, the
// orchestration block and the output models, and the names and models of the RPC functions. One
// pass over each list, with hashed sets of views of the manifest's own texts.
#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kvt::yaml_schemas::versions::v20260702::manifest {

namespace {

using Error = FieldValidationError;
using Names = std::unordered_set<std::string_view>;

// The platform's RPC wire format joins a function name, a 2-character separator and a
// 10-character hash suffix into at most 64 characters.
constexpr std::size_t kMaxFunctionName = 64 - 10 - 2;

// One overload for each error alternative lets a check write `return fail(Error::Missing{...})`.
// The alternative is wrapped in Error and then in std::unexpected, which converts to the
// std::expected the check returns.
std::unexpected<Error> fail(Error::InvalidValue e) { return std::unexpected(Error{std::move(e)}); }
std::unexpected<Error> fail(Error::ShouldNotBePresent e) { return std::unexpected(Error{std::move(e)}); }
std::unexpected<Error> fail(Error::Missing e) { return std::unexpected(Error{std::move(e)}); }
std::unexpected<Error> fail(Error::Duplicated e) { return std::unexpected(Error{std::move(e)}); }
std::unexpected<Error> fail(Error::BadValue e) { return std::unexpected(Error{std::move(e)}); }

// Accepts ASCII letters, digits, `-` and `_`: "get_orders-2" passes, "get.orders" and the empty
// name do not. The ranges are spelled out so that the answer does not depend on the locale, and a
// byte of a multi-byte UTF-8 character fails.
bool is_wire_name(std::string_view key) {
  if (key.empty()) return false;
  for (char ch : key) {
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
    if (!ok) return false;
  }
  return true;
}

// Joins the models listed directly under the output with those of its ports; a name found in both
// is kept once. The set holds views into `m`, so it must not outlive the manifest. Without an
// output it is empty, and any model an executor claims is then rejected.
Names output_model_names(const Manifest& m) {
  Names names;
  if (!m.output) return names;
  for (const DataModel& model : m.output->models) names.insert(model.url.name);
  for (const auto& [port_name, port] : m.output->ports)
    for (const DataModel& model : port.models) names.insert(model.url.name);
  return names;
}

std::expected<void, Error> check_executors(const Manifest& m) {
  if (m.executor) {
    return fail(Error::ShouldNotBePresent{
        "executor",
        "manifest declares both `executor` and `executors`; the legacy single executor and the multi-compute "
        "executors block are mutually exclusive"});
  }
  const Names outputs = output_model_names(m);
  Names seen;
  // Maps each model to the executor that claimed it first, for naming both sides in a conflict.
  std::unordered_map<std::string_view, std::string_view> owners;
  for (const NamedExecutor& e : m.executors) {
    // Tested before the duplicate check, so two unnamed executors are reported as a missing name
    // and not as a repeated one.
    if (e.name.empty()) return fail(Error::Missing{"executors[].name"});
    if (!seen.insert(e.name).second) return fail(Error::Duplicated{"executors[].name", e.name});
    if (e.models.empty()) return fail(Error::BadValue{"executors[].models", e.name, "every executor must own at least one model"});
    for (const std::string& model : e.models) {
      if (!outputs.contains(model)) {
        return fail(Error::InvalidValue{"executors." + e.name + ".models",
                                        "`" + model + "` is not declared as an output model of this data product"});
      }
      // try_emplace leaves an existing entry alone, so `it->second` still names the earlier owner.
      // If executor `a` lists `orders` and then `b` does too, the second attempt inserts nothing
      // and the message names `a` and `b`. A model repeated within one executor ends here as well.
      auto [it, inserted] = owners.try_emplace(model, e.name);
      if (!inserted) {
        return fail(Error::BadValue{"executors[].models", model,
                                    "output model `" + model + "` is claimed by both executor `" + std::string(it->second) +
                                        "` and executor `" + e.name + "`; each model must be owned by exactly one executor"});
      }
    }
  }
  return {};
}

// Checks the shape of all names first and looks models up in a second loop, so a malformed
// function name is reported ahead of an undeclared model, even one belonging to an earlier
// function.
std::expected<void, Error> check_rpc_output(const Manifest& m, const RpcOutput& rpc) {
  for (const auto& [key, port] : rpc.ports)
    if (!is_wire_name(key)) return fail(Error::InvalidValue{"rpc-output.ports", key});
  for (const auto& [key, function] : rpc.functions) {
    if (!is_wire_name(key)) return fail(Error::InvalidValue{"rpc-output.functions", key});
    // The name has passed is_wire_name, so its bytes and characters are equal in number. The limit
    // is 64 - 10 - 2 = 52: a name of 52 is accepted, one of 53 is not.
    if (key.size() > kMaxFunctionName) {
      return fail(Error::InvalidValue{
          "rpc-output.functions." + key,
          "function name `" + key + "` is " + std::to_string(key.size()) +
              " chars, max 52 (MCP wire format reserves 10 chars for the dp+port hash suffix plus 2 for the "
              "separator, capping the total at 64)"});
    }
    if (function.request_model.empty())
      return fail(Error::InvalidValue{"rpc-output.functions." + key + ".request-model", "(empty)"});
    if (function.response_model.empty())
      return fail(Error::InvalidValue{"rpc-output.functions." + key + ".response-model", "(empty)"});
  }
  // Collects only the manifest's own `models` block; output models do not count. If that block is
  // absent the set stays empty, and the first function fails on its request model.
  Names declared;
  if (m.models)
    for (const Model& model : m.models->models) declared.insert(model.name.name);
  for (const auto& [key, function] : rpc.functions) {
    if (!declared.contains(function.request_model))
      return fail(Error::InvalidValue{"rpc-output.functions." + key + ".request-model", function.request_model});
    if (!declared.contains(function.response_model))
      return fail(Error::InvalidValue{"rpc-output.functions." + key + ".response-model", function.response_model});
  }
  return {};
}

}  // namespace

// Runs the checks in a fixed order and returns the first error found, so a manifest with several
// problems reports one at a time.
std::expected<void, FieldValidationError> Manifest::validate() const {
  if (orchestration && executors.empty()) {
    return fail(Error::ShouldNotBePresent{
        "orchestration",
        "`orchestration` requires the multi-compute `executors` block; with a single `executor`, scheduler settings "
        "(max_parallelism, failure_mode, promise_verification_timeout_secs) go in the executor's `config`"});
  }
  // An omitted limit does not compare equal to 0 and passes; only an explicit 0 is refused.
  if (orchestration && orchestration->max_parallelism == 0u) {
    return fail(Error::InvalidValue{"orchestration.max-parallelism",
                                    "`0` would run nothing; use at least 1, or omit the key for sequential execution"});
  }
  // A manifest without `executors` skips these rules, which is how the single `executor` form
  // remains valid.
  if (!executors.empty()) {
    if (auto ok = check_executors(*this); !ok) return ok;
  }
  if (!rpc_output) return {};
  return check_rpc_output(*this, *rpc_output);
}

}  // namespace kvt::yaml_schemas::versions::v20260702::manifest
