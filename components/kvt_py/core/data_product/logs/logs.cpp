// get_data_product_logs(full_name, debug=None, authentication_context=None): the whole log stream
// of a deployed data product (the platform framework's lines and the user's), as one text.
#include "data_product/platform/platform_functions.hpp"

#include "data_product/platform/call_runtime.hpp"
#include "data_product/platform/frame.hpp"
#include "kw_api_types/gql_api_client/gql_api_client.hpp"
#include "python_binding/function.hpp"
#include "result/try.hpp"

namespace kvt::kvt_py::logs {

// The query asks for the framework's lines too, so that a failed deployment or contract run can
// be diagnosed from the dump; the comment lines travel with the document.
inline constexpr std::string_view kGetDataProductLogsQuery =
    "query GetDataProductLogs ($fullName: String!, $debug: Boolean!) {\n"
    "\t# includeFramework: true \u2014 this SDK path (kvt_py print_dp_logs)\n"
    "\t# is a diagnostic dump, surfaced on deploy/contract failure to debug the\n"
    "\t# DP. It deliberately keeps the FULL log stream (framework + user) so a\n"
    "\t# kernel/driver error isn't hidden, unlike the `kvt logs` CLI default\n"
    "\t# which shows user output only.\n"
    "\tdataProductLogs(fullName: $fullName, debug: $debug, includeFramework: true)\n"
    "}\n";

// The one part of the answer's data that is kept. The RecordOf specialization below ties the
// member to its GraphQL field name.
struct LogsData {
  std::optional<std::string> data_product_logs;  // null or absent: no logs
};

// Values for the two variables the query declares. Both are non-null there (`String!`,
// `Boolean!`), so neither member is optional here.
struct LogsVariables {
  std::string full_name;
  bool debug = false;
};

}  // namespace kvt::kvt_py::logs

template <>
struct kvt::records::RecordOf<kvt::kvt_py::logs::LogsData> {
  using T = kvt::kvt_py::logs::LogsData;
  static constexpr std::string_view name = "ResponseData";
  // Other keys beside `dataProductLogs` are passed over, so an answer that carries more than was
  // asked for can still be read.
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::data_product_logs>("dataProductLogs")};
};

template <>
struct kvt::records::RecordOf<kvt::kvt_py::logs::LogsVariables> {
  using T = kvt::kvt_py::logs::LogsVariables;
  static constexpr std::string_view name = "Variables";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;  // written, never read
  // The keys must match `$fullName` and `$debug` in the query text; renaming a variable there
  // means renaming its key here too.
  static constexpr auto fields = std::tuple{field<&T::full_name>("fullName"), field<&T::debug>("debug")};
};

namespace kvt::kvt_py {

namespace {

// Pairs the query with its variables: full name "sales" without debug gives `fullName` "sales" and
// `debug` false.
std::string logs_request_body(std::string_view full_name, bool debug) {
  // The operation name repeats the one inside the query text. GraphQL selects the operation by it,
  // so the two have to change together.
  return kw_api_types::graphql_operation_body_of(logs::LogsVariables{std::string(full_name), debug}, logs::kGetDataProductLogsQuery,
                                                 "GetDataProductLogs");
}

// Sends the request, then takes the typed data out of the response; a failure in either step
// returns at once as the ApiClientError.
std::expected<std::string, kw_api_types::ApiClientError> fetch_data_product_logs(http::Runtime& rt,
                                                                                const kw_api_types::GqlApiClient& client,
                                                                                std::string_view full_name, bool debug) {
  KVT_TRY_ASSIGN(response, kw_api_types::exchange_as<logs::LogsData>(rt, client, "GetDataProductLogs",
                                                                     logs_request_body(full_name, debug)));
  KVT_TRY_ASSIGN(data, kw_api_types::typed_answer_data(std::move(response)));
  // Null or absent logs become empty text, so the caller gets a string in every successful case
  // and cannot tell "no logs" from an empty log.
  return std::move(data.data_product_logs).value_or("");
}

// The context is settled before the call runtime is entered, so a failure there returns without
// any request being made.
py::Result<py::Ref> get_data_product_logs(std::string full_name, std::optional<bool> debug,
                                          std::optional<kvt_py_shared::AuthenticationContext> given) {
  KVT_TRY_ASSIGN(context, platform::context_or_from_env(std::move(given)));
  return platform::with_call_runtime([&](http::Runtime& rt) -> py::Result<py::Ref> {
    // `$debug` accepts no null, so a None from Python is sent as false. naming_class turns the
    // client's error into the Python one.
    KVT_TRY_ASSIGN(logs, py::naming_class(fetch_data_product_logs(rt, context.client, full_name, debug.value_or(false))));
    return py::make_str(logs);
  });
}

}  // namespace

PyMethodDef& get_data_product_logs_def() {
  using py::arg;
  // Both optional arguments default to None, which arrives as an empty optional: debug then counts
  // as false, and the context is left to context_or_from_env.
  return py::function<"get_data_product_logs", &get_data_product_logs>(
      arg("full_name"), arg("debug") = py::none, arg("authentication_context") = py::none);
}

}  // namespace kvt::kvt_py
