// data_product_get(full_name_or_url, authentication_context=None): what a running data product
// offers (its output ports) and which infra services stand behind them, from one GET /v1/outputs.
#include "data_product/platform/platform_functions.hpp"

#include <unordered_map>

#include "data_product/data_plane/addressing.hpp"
#include "data_product/models/data_product.hpp"
#include "data_product/platform/call_runtime.hpp"
#include "data_product/platform/frame.hpp"
#include "dp_api_client/apis/discovery_v1_api.hpp"
#include "python_binding/function.hpp"

namespace kvt::kvt_py {

namespace {

using data_product::models::DataProduct;
using data_product::models::DataProductOutput;
using data_product::models::DataProductService;

// One output per port, in port order; one service per distinct infra service (its name doubling
// as its driver), in no promised order.
DataProduct data_product_of(const dp_api_client::models::Output& answer) {
  DataProduct out;
  std::unordered_map<std::string_view, bool> seen;
  out.outputs.reserve(answer.ports.size());
  for (const auto& port : answer.ports) {
    out.outputs.push_back(DataProductOutput{port.name, std::nullopt});
    if (seen.emplace(port.infra_service_name, true).second) {
      out.services.push_back(DataProductService{port.infra_service_name, port.infra_service_name});
    }
  }
  return out;
}

py::Result<py::Ref> data_product_get(std::string full_name_or_url,
                                     std::optional<kvt_py_shared::AuthenticationContext> given) {
  KVT_TRY_ASSIGN(context, platform::context_or_from_env(std::move(given)));
  KVT_TRY_ASSIGN(address, data_plane::data_plane_address(context, full_name_or_url));
  dp_api_client::Configuration config = data_plane::data_plane_configuration(context, address);
  return platform::with_call_runtime([&](http::Runtime& rt) -> py::Result<py::Ref> {
    KVT_TRY_ASSIGN(outputs, dp_api_client::discovery_v1_api::get_outputs(rt, config));
    return py::wrap<DataProduct>(data_product_of(outputs));
  });
}

}  // namespace

PyMethodDef& data_product_get_def() {
  using py::arg;
  return py::function<"data_product_get", &data_product_get>(
      arg("full_name_or_url"), arg("authentication_context") = py::none);
}

}  // namespace kvt::kvt_py
