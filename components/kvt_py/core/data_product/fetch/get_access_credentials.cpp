// get_access_credentials(full_name_or_url, output_name, authentication_context=None): asks a running
// data product for credentials to one of its outputs, as the ContextData the driver functions take.
#include "data_product/platform/platform_functions.hpp"

#include "data_product/data_plane/addressing.hpp"
#include "data_product/fetch/credential_details.hpp"
#include "data_product/platform/call_runtime.hpp"
#include "data_product/platform/frame.hpp"
#include "decode/bounded_quote.hpp"
#include "decode/terminal_text.hpp"
#include "dp_api_client/apis/discovery_v1_api.hpp"
#include "json/value.hpp"
#include "kvt_core/model/py_context_data.hpp"
#include "data_product/console.hpp"
#include "python_binding/function.hpp"

namespace kvt::kvt_py {

namespace {

using dp_api_client::models::OutputConnectResponseOneOf;
using dp_api_client::models::OutputConnectResponseOneOf1;

// Finds the product's data plane, asks it to connect the output, and sorts the answer: approval
// needed and unknown kinds become exceptions, credentials become a ContextData.
py::Result<kvt_core::ContextData> connect_output_port(http::Runtime& rt, const platform::AuthenticationContext& context,
                                                      std::string_view full_name_or_url,
                                                      std::string_view output_name) {
  KVT_TRY_ASSIGN(address, data_plane::data_plane_address(context, full_name_or_url));
  dp_api_client::Configuration config = data_plane::data_plane_configuration(context, address);
  KVT_TRY_ASSIGN(answer, result::with_lead("Failed to connect to output port: ",
                                           dp_api_client::discovery_v1_api::output_connect(rt, config, output_name, {})));
  if (std::holds_alternative<OutputConnectResponseOneOf1>(answer)) {
    return py::fail(py::exception_from_message("Approval is required before access can be granted"));
  }
  const auto* connected = std::get_if<OutputConnectResponseOneOf>(&answer);
  // get_if gives null when the answer holds another alternative, so a response kind not handled
  // here ends in an exception and not in a null dereference below.
  if (connected == nullptr) return py::fail(py::exception_from_message("Unsupported connection response type"));
  // Refers into `answer`, which lives until the function returns. The reader takes the details as
  // const, so they are still whole for the fallback after a failed reading.
  const json::Value& details = connected->leased_credential.details;
  auto read = fetch::read_credential_details(details);
  if (read) return std::move(*read);
  // Older data planes hand out the details in their own shape: the caller gets them unchanged.
  std::string reason = decode::bounded(read.error().message());
  // A failed write returns here, so the raw details are handed out only once the notice has been
  // written. They then travel in the data member, with no models.
  KVT_TRY(write_stderr("credential details not in ContextData format, falling back to raw details (older kernel?): " +
                       decode::terminal_safe(reason) + "\n"));
  // The details came with repeated keys kept; the caller gets the last value of each, in its
  // first place.
  return kvt_core::ContextData{"", json::deduplicated(details), {}, {}};
}

py::Result<py::Ref> get_access_credentials(std::string full_name_or_url, std::string output_name,
                                           std::optional<kvt_py_shared::AuthenticationContext> given) {
  KVT_TRY_ASSIGN(context, platform::context_or_from_env(std::move(given)));
  // The lambda borrows the context and both strings from this frame; they outlive it because the
  // result is assigned before the frame ends. A failure to get a context has already returned by
  // now, so no connection is tried without one.
  KVT_TRY_ASSIGN(credentials, platform::with_call_runtime([&](http::Runtime& rt) {
                   return connect_output_port(rt, context, full_name_or_url, output_name);
                 }));
  // The lambda yields a plain ContextData; the Python object is made from it only after
  // with_call_runtime has returned.
  return py::wrap<kvt_core::ContextData>(std::move(credentials));
}

}  // namespace

PyMethodDef& get_access_credentials_def() {
  using py::arg;
  // The arguments stand in the order of the C++ parameters. Leaving out authentication_context
  // gives an empty `given`, and context_or_from_env has to supply the context.
  return py::function<"get_access_credentials", &get_access_credentials>(
      arg("full_name_or_url"), arg("output_name"), arg("authentication_context") = py::none);
}

}  // namespace kvt::kvt_py
