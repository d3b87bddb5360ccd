// undeploy_data_product(full_name, authentication_context=None): asks the platform to remove a
// deployed data product. A platform that answers it does not know the data product counts as
// done, so that undeploying twice succeeds.
#include "data_product/platform/platform_functions.hpp"

#include "data_product/platform/call_runtime.hpp"
#include "data_product/platform/frame.hpp"
#include "decode/terminal_text.hpp"
#include "kw_api_types/gql_api_client/gql_api_client.hpp"
#include "data_product/console.hpp"
#include "python_binding/function.hpp"
#include "result/try.hpp"

namespace kvt::kvt_py::undeploy {

inline constexpr std::string_view kRemoveDataProductMutation =
    "mutation RemoveDataProduct ($input: RemoveDataProductInput!) {\n"
    "\tremoveDataProduct(input: $input) {\n"
    "\t\tfullName\n"
    "\t}\n"
    "}\n";

// The platform's answer for a data product it does not know.
inline constexpr std::string_view kUnknownDataProduct = "Unknown Data Product id";

struct RemovedDataProduct {
  std::string full_name;  // read, never compared with the name sent
};

struct RemoveData {
  RemovedDataProduct remove_data_product;
};

struct RemoveInput {
  std::string full_name;
};

struct RemoveVariables {
  RemoveInput input;
};

}  // namespace kvt::kvt_py::undeploy

template <>
struct kvt::records::RecordOf<kvt::kvt_py::undeploy::RemovedDataProduct> {
  using T = kvt::kvt_py::undeploy::RemovedDataProduct;
  static constexpr std::string_view name = "RemoveDataProductRemoveDataProduct";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::full_name>("fullName")};
};

template <>
struct kvt::records::RecordOf<kvt::kvt_py::undeploy::RemoveData> {
  using T = kvt::kvt_py::undeploy::RemoveData;
  static constexpr std::string_view name = "ResponseData";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::remove_data_product>("removeDataProduct")};
};

template <>
struct kvt::records::RecordOf<kvt::kvt_py::undeploy::RemoveInput> {
  using T = kvt::kvt_py::undeploy::RemoveInput;
  static constexpr std::string_view name = "RemoveDataProductInput";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;  // written, never read
  static constexpr auto fields = std::tuple{field<&T::full_name>("fullName")};
};

template <>
struct kvt::records::RecordOf<kvt::kvt_py::undeploy::RemoveVariables> {
  using T = kvt::kvt_py::undeploy::RemoveVariables;
  static constexpr std::string_view name = "Variables";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;  // written, never read
  static constexpr auto fields = std::tuple{field<&T::input>("input")};
};

namespace kvt::kvt_py {

namespace {

std::string remove_request_body(std::string_view full_name) {
  undeploy::RemoveVariables variables{{std::string(full_name)}};
  return kw_api_types::graphql_operation_body_of(variables, undeploy::kRemoveDataProductMutation, "RemoveDataProduct");
}

py::Result<py::Ref> undeploy_data_product(std::string full_name,
                                          std::optional<kvt_py_shared::AuthenticationContext> given) {
  KVT_TRY_ASSIGN(context, platform::context_or_from_env(std::move(given)));
  return platform::with_call_runtime([&](http::Runtime& rt) -> py::Result<py::Ref> {
    auto response = kw_api_types::exchange_as<undeploy::RemoveData>(rt, context.client, "RemoveDataProduct",
                                                                     remove_request_body(full_name));
    // A failed exchange is shown as well as raised (not one that Ctrl-C ended); refusals in the
    // answer are only raised. Both are raised as the plain Exception naming the former class.
    if (!response && !response.error().is_interrupted()) {
      KVT_TRY(write_stdout("graphql error: " + decode::terminal_safe(response.error().display()) + "\n"));
    }
    KVT_TRY_ASSIGN(answer, py::naming_class(std::move(response)));
    if (answer.errors) {
      for (const kw_api_types::GraphqlError& e : *answer.errors) {
        if (e.message == undeploy::kUnknownDataProduct) return platform::none();
      }
    }
    KVT_TRY(py::naming_class(kw_api_types::typed_answer_data(std::move(answer))));
    return platform::none();
  });
}

}  // namespace

PyMethodDef& undeploy_data_product_def() {
  using py::arg;
  return py::function<"undeploy_data_product", &undeploy_data_product>(
      arg("full_name"), arg("authentication_context") = py::none);
}

}  // namespace kvt::kvt_py
