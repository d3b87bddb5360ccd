// dp_promise_status(data_product, promise_name, environment=None, timeout_secs=None,
// authentication_context=None): waits until a running data product reports a passing check of one
// of its promises, reading its whole event list about every five seconds until the time limit.
#include "data_product/platform/platform_functions.hpp"

#include "data_product/data_plane/addressing.hpp"
#include "data_product/data_plane/retry_policy.hpp"
#include "data_product/platform/call_runtime.hpp"
#include "data_product/platform/frame.hpp"
#include "data_product/status/checked_target.hpp"
#include "python_binding/function.hpp"
#include "decode/messages.hpp"
#include "decode/terminal_text.hpp"
#include "dp_api_client/apis/events_v1_api.hpp"
#include "data_product/console.hpp"
#include "unicode_case/lowercase.hpp"

namespace kvt::kvt_py {

namespace {

using dp_api_client::models::CheckedPromise;
using dp_api_client::models::EventContentOneOf4;

constexpr data_plane::Millis kPollInterval{5000};

bool passing(std::string_view result) {
  std::string lower = unicode_case::to_lowercase(result);
  return lower == "pass" || lower == "success";
}

// The optional name as users see it in the progress lines: None or Some("name").
std::string printed_name(const std::optional<std::string>& name) {
  if (!name) return "None";
  return "Some(" + decode::debug_quoted(*name) + ")";
}

// One pass over the event list: true when a passing check of the promise is found. Every promise
// check up to that one is shown.
std::expected<bool, py::PythonError> scan(const std::vector<dp_api_client::models::Event>& events,
                                          std::string_view promise_name) {
  for (const auto& event : events) {
    const auto* checked = std::get_if<EventContentOneOf4>(&event.content);
    if (checked == nullptr) continue;
    const CheckedPromise& promise = checked->data;
    // Both come from the data product's events: shown with their control characters escaped.
    KVT_TRY(write_stdout("Checking CheckedPromise event name=" + decode::terminal_safe(printed_name(promise.name)) +
                         " result=" + decode::terminal_safe(promise.result) + "\n"));
    if (promise.name && *promise.name == promise_name && passing(promise.result)) return true;
  }
  return false;
}

py::Result<py::Ref> wait_for_promise_check(http::Runtime& rt, data_plane::OperationClock& clock,
                                           std::optional<std::uint64_t> timeout_secs,
                                           const platform::AuthenticationContext& context, std::string_view address,
                                           std::string_view promise_name) {
  dp_api_client::Configuration config = data_plane::data_plane_configuration(context, address);
  data_plane::StatusRetryPolicy policy(timeout_secs, clock);
  while (true) {
    KVT_TRY_ASSIGN(events, policy.run(rt, [&] { return dp_api_client::events_v1_api::get_events(rt, config); }));
    KVT_TRY(write_stdout("Received events " + std::to_string(events.size()) + "\n"));
    KVT_TRY_ASSIGN(found, scan(events, promise_name));
    if (found) return platform::none();
    if (policy.past_limit()) {
      return py::fail(py::exception_from_message("No checked_promise event found in the data product events"));
    }
    clock.wait(rt, kPollInterval);
  }
}

py::Result<py::Ref> dp_promise_status(std::string name, std::string promise_name,
                                      std::optional<std::string> environment, std::optional<std::uint64_t> timeout_secs,
                                      std::optional<kvt_py_shared::AuthenticationContext> given) {
  KVT_TRY_ASSIGN(target, status::checked_target(name, environment, std::move(given),
                                                "Checking Promise status of data product: "));
  return platform::with_call_runtime([&](http::Runtime& rt) {
    data_plane::SteadyClock clock;
    return wait_for_promise_check(rt, clock, timeout_secs, target.context, target.address, promise_name);
  });
}

}  // namespace

PyMethodDef& dp_promise_status_def() {
  using py::arg;
  return py::function<"dp_promise_status", &dp_promise_status>(arg("data_product"), arg("promise_name"),
                                                               arg("environment") = py::none,
                                                               arg("timeout_secs") = py::none,
                                                               arg("authentication_context") = py::none);
}

}  // namespace kvt::kvt_py
