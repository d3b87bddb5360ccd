/*
 * Sends a launch project to the image endpoint and turns the reply into a Python status.
 * upload_and_build gets the token headers, has image_endpoint derive the address and form_of
 * assemble the parts, then judges the reply step by step: a failed request, status 403, other
 * statuses from 400 up, an unreadable body, and last the build's own status. Only a reply that
 * passes them all leads to the printed name.
 */
#include "data_product/launch/build/upload.hpp"

#include "decode/bounded_quote.hpp"
#include "decode/terminal_text.hpp"
#include "http/body_text.hpp"
#include "json/json.hpp"
#include "kw_api_types/http/token_headers.hpp"
#include "data_product/console.hpp"
#include "result/try.hpp"

namespace kvt::kvt_py::launch {

struct BuildResult {
  std::string status;
  std::optional<std::string> full_name;
  std::optional<std::string> logs;  // never shown
};

}  // namespace kvt::kvt_py::launch

// A specialization has to stand in a namespace that encloses the template, so the launch namespace
// is closed before it and reopened after. It must come before json::from_text<BuildResult> is used
// below.
template <>
struct kvt::records::RecordOf<kvt::kvt_py::launch::BuildResult> {
  using T = kvt::kvt_py::launch::BuildResult;
  static constexpr std::string_view name = "BuildResult";
  // Keys of the reply that are not listed here do not make the reading fail.
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::status>("status"),
      field<&T::full_name>("fullName"),
      field<&T::logs>("logs"),
  };
};

namespace kvt::kvt_py::launch {

namespace {

using kw_api_types::ApiClientError;

constexpr std::string_view kBundleType = "application/vnd.korvanta.build.bundle;version=1";
constexpr std::string_view kDocumentType = "application/vnd.korvanta.build.dataproductspec;version=1";

// The two empty optionals take the places where document_part gives a file name and a content
// type, which makes this a plain form field.
http::FormPart text_part(std::string name, std::string value) { return {std::move(name), std::nullopt, std::nullopt, std::move(value)}; }

// The name serves as both the field name and the file name. The text is shared with the project
// and not copied.
http::FormPart document_part(std::string_view name, std::shared_ptr<const std::string> text) {
  return {std::string(name), std::string(name), std::string(kDocumentType), std::move(text)};
}

std::shared_ptr<const http::MultipartForm> form_of(const LaunchProject& project, std::shared_ptr<const std::string> bundle,
                                                   bool debug) {
  auto form = std::make_shared<http::MultipartForm>();
  form->parts.push_back(text_part("imageName", project.manifest.name));
  form->parts.push_back(text_part("imageVersion", project.manifest.version.text()));
  form->parts.push_back(text_part("deploy", "true"));
  form->parts.push_back(text_part("debug", debug ? "true" : "false"));
  form->parts.push_back({"file", "build.zip", std::string(kBundleType), std::move(bundle)});
  form->parts.push_back(document_part("manifest.yaml", project.manifest_text));
  form->parts.push_back(document_part("deployment-spec.yaml", project.deployment_spec_text));
  // A project without models sends no models.yaml part at all, not an empty one.
  if (project.models_text) form->parts.push_back(document_part("models.yaml", project.models_text));
  return form;
}

}  // namespace

std::string image_endpoint(std::string_view graphql_url) {
  constexpr std::string_view kFrom = "/graphql";
  std::string out;
  // Enough for any result, since "/image" is shorter than "/graphql".
  out.reserve(graphql_url.size());
  while (true) {
    std::size_t at = graphql_url.find(kFrom);
    if (at == std::string_view::npos) break;
    out.append(graphql_url.substr(0, at)).append("/image");
    // Goes on behind the match, so replaced text is not searched again: "a/graphql/graphql"
    // becomes "a/image/image".
    graphql_url.remove_prefix(at + kFrom.size());
  }
  out.append(graphql_url);
  return out;
}

py::Status upload_and_build(http::Runtime& rt, const kvt_py_shared::AuthenticationContext& context,
                            const LaunchProject& project, std::shared_ptr<const std::string> bundle, bool debug) {
  const kw_api_types::GqlApiClient& client = context.client;
  KVT_TRY_ASSIGN(headers, kw_api_types::apply_token_headers(rt, client.token_provider));
  http::RequestBuilder builder("POST", image_endpoint(client.endpoint.graphql_url()));
  builder.headers(headers).multipart(form_of(project, std::move(bundle), debug));
  auto answer = kw_api_types::send_traced(rt, client.http_client, std::move(builder), "launch");
  if (!answer) return py::fail(ApiClientError(kw_api_types::api_error::Request{std::move(answer.error())}));
  // Has to precede the general check below, which would also catch 403 and report it as a failed
  // image build.
  if (answer->status == 403) {
    return py::fail(py::exception_from_message("You do not have permissions to launch a data product in this domain"));
  }
  if (answer->status >= 400) {
    std::string text = "image build failed: server responded with status code " + std::to_string(answer->status) + ": ";
    // The body is the server's text and can be of any length, so only a bounded part goes into the
    // exception.
    decode::append_bounded(text, http::body_text(answer->body, answer->content_type(), http::ByteOrderMark::ignored));
    return py::fail(py::exception_from_message(std::move(text)));
  }
  auto result = json::from_text<BuildResult>(answer->body);
  if (!result) return py::fail(py::exception_from_message(http::Error::decode(result.error().display()).display()));
  // An accepted request does not yet mean a finished build: the status in the body decides. The
  // exception leaves the logs out.
  if (result->status != "SUCCEEDED") return py::fail(py::value_error("build did not succeed"));
  std::string name = result->full_name ? *result->full_name : project.full_name.display();
  // The name may come from the reply, so its control characters are escaped before it reaches the
  // terminal. The result of this write is the function's result.
  return write_stdout("Data product deployed with NAME " + decode::terminal_safe(name) + "\n");
}

}  // namespace kvt::kvt_py::launch
