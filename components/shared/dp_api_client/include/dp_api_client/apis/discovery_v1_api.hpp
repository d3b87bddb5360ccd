#pragma once
// The discovery requests of a running data product: its status, its outputs, and the connection to
// one output.
#include <string_view>

#include "dp_api_client/configuration.hpp"
#include "dp_api_client/error.hpp"
#include "dp_api_client/models/output.hpp"
#include "dp_api_client/models/status.hpp"
#include "http/runtime.hpp"

namespace kvt::dp_api_client::discovery_v1_api {

struct StatusDetails {
  bool include_reason = false;
  bool include_details = false;
  bool include_run_stats = false;
  bool include_rpc_drivers = false;
};

// GET /v1/status with the four switches, always all four.
[[nodiscard]] Result<models::Status> get_status(http::Runtime& rt, const Configuration& config,
                                                const StatusDetails& details);

// GET /v1/outputs.
[[nodiscard]] Result<models::Output> get_outputs(http::Runtime& rt, const Configuration& config);

// POST /v1/outputs/<output name>/connect with the request as its JSON body. The name is
// form-encoded into its segment ("a b/c" becomes "a+b%2Fc"); a name that is "." or ".." would
// leave the outputs path and is refused before anything is sent.
[[nodiscard]] Result<models::OutputConnectResponse> output_connect(http::Runtime& rt, const Configuration& config,
                                                                   std::string_view output_name,
                                                                   const models::OutputConnectRequest& request);

}  // namespace kvt::dp_api_client::discovery_v1_api
