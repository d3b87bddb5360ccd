// dp_status_check(data_product, environment=None, timeout_secs=None, exit_condition=None,
// authentication_context=None): asks a running data product once for its lifecycle state (the
// request retried under the status retry policy) and succeeds when it is the state the caller
// expects. It does not wait for a state to be reached.
#include "data_product/platform/platform_functions.hpp"

#include "data_product/data_plane/addressing.hpp"
#include "data_product/data_plane/retry_policy.hpp"
#include "data_product/platform/call_runtime.hpp"
#include "data_product/platform/frame.hpp"
#include "data_product/status/checked_target.hpp"
#include "python_binding/function.hpp"
#include "dp_api_client/apis/discovery_v1_api.hpp"
#include "result/try.hpp"
#include "unicode_case/lowercase.hpp"

namespace kvt::kvt_py {

namespace {

using dp_api_client::models::DataProductState;

// What the caller accepts as success. StartedOrRunning has no spelling of its own and is reached
// only by leaving the argument out.
enum class ExitCondition : std::uint8_t { StartedOrRunning, Started, Running, Failed };

// Case is ignored, so "RUNNING" gives Running, but nothing is trimmed: " running" is refused, and
// so is an empty string, which is not the same as None. The error repeats the caller's own
// spelling.
result::Outcome<ExitCondition> exit_condition_of(const std::optional<std::string>& given) {
  if (!given) return ExitCondition::StartedOrRunning;
  std::string lower = unicode_case::to_lowercase(*given);
  if (lower == "started") return ExitCondition::Started;
  if (lower == "running") return ExitCondition::Running;
  if (lower == "failed") return ExitCondition::Failed;
  return result::fail(py::Failure::exception("Invalid exit condition: " + *given));
}

// Success is settled before the failure messages, so expecting Failed and finding Failed passes.
// Expecting Running, a Started product gives the "not yet" error with its current state, while a
// Failed one gives "failed to start".
result::Outcome<void> compare(ExitCondition expected, DataProductState state) {
  bool ok = false;
  switch (expected) {
    // Tests for anything but Failed, so a state added to DataProductState later would pass here
    // too.
    case ExitCondition::StartedOrRunning: ok = state != DataProductState::Failed; break;
    case ExitCondition::Started: ok = state == DataProductState::Started; break;
    case ExitCondition::Running: ok = state == DataProductState::Running; break;
    case ExitCondition::Failed: ok = state == DataProductState::Failed; break;
  }
  if (ok) return {};
  if (state == DataProductState::Failed) return result::fail(py::Failure::exception("Data product failed to start"));
  return result::fail(py::Failure::exception("Data product is not yet in the expected state (current: " +
                                             std::string(dp_api_client::models::display_name(state)) + ")"));
}

result::Outcome<void> check_data_product_status(http::Runtime& rt, data_plane::OperationClock& clock,
                                                std::optional<std::uint64_t> timeout_secs,
                                                const std::optional<std::string>& exit_condition,
                                                const platform::AuthenticationContext& context,
                                                std::string_view address) {
  // Parsed before the request, so a misspelt condition fails without contacting the data product.
  KVT_TRY_ASSIGN(expected, exit_condition_of(exit_condition));
  dp_api_client::Configuration config = data_plane::data_plane_configuration(context, address);
  data_plane::StatusRetryPolicy policy(timeout_secs, clock);
  // The policy may repeat the request, but the state is compared once: an answer with an
  // unexpected state is an error, not a reason to ask again.
  KVT_TRY_ASSIGN(status, policy.run(rt, [&] { return dp_api_client::discovery_v1_api::get_status(rt, config, {}); }));
  return compare(expected, status.state);
}

py::Result<py::Ref> dp_status_check(std::string name, std::optional<std::string> environment,
                                    std::optional<std::uint64_t> timeout_secs, std::optional<std::string> exit_condition,
                                    std::optional<kvt_py_shared::AuthenticationContext> given) {
  // Name, context and address are settled before the runtime exists. The progress line is
  // therefore already printed when a bad exit condition is reported.
  KVT_TRY_ASSIGN(target, status::checked_target(name, environment, std::move(given),
                                                "Checking status of data product: "));
  // The return type is spelled out because the body returns both errors and a plain Ref. Capturing
  // by reference is fine: the body runs before with_call_runtime returns.
  return platform::with_call_runtime([&](http::Runtime& rt) -> py::Result<py::Ref> {
    data_plane::SteadyClock clock;
    KVT_TRY(check_data_product_status(rt, clock, timeout_secs, exit_condition, target.context, target.address));
    return platform::none();
  });
}

}  // namespace

// The arguments are listed in the parameter order of dp_status_check. Only data_product is
// required; leaving out exit_condition accepts any state except Failed.
PyMethodDef& dp_status_check_def() {
  using py::arg;
  return py::function<"dp_status_check", &dp_status_check>(arg("data_product"), arg("environment") = py::none,
                                                           arg("timeout_secs") = py::none,
                                                           arg("exit_condition") = py::none,
                                                           arg("authentication_context") = py::none);
}

}  // namespace kvt::kvt_py
