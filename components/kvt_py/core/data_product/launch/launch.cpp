// launch_data_product_from_path(path, debug_mode, authentication_context=None): deploys the data
// product whose project lies in `path`: its documents read and checked, its files packed into the
// bundle, and everything sent to the platform's image endpoint, which builds and deploys it in the
// same request. Ctrl-C ends the wait for the platform with KeyboardInterrupt.
#include "data_product/platform/platform_functions.hpp"

#include "data_product/launch/build/upload.hpp"
#include "data_product/launch/bundle/bundle.hpp"
#include "data_product/launch/intake.hpp"
#include "data_product/platform/call_runtime.hpp"
#include "data_product/platform/error_adapters.hpp"
#include "data_product/platform/frame.hpp"
#include "data_product/console.hpp"
#include "python_binding/function.hpp"
#include "python_binding/os_error.hpp"
#include "result/try.hpp"

namespace kvt::kvt_py {

namespace {

py::PythonError bundle_error(launch::BundleFailure failure) {
  namespace bf = launch::bundle_failure;
  namespace zf = launch::zip_failure;
  if (const auto* missing = std::get_if<bf::RequiredFileMissing>(&failure)) {
    return py::value_error("required file `" + missing->name + "` not found");
  }
  if (const auto* create = std::get_if<bf::CreateRequirements>(&failure)) {
    return platform::exception_from_io_error(create->errnum);
  }
  if (std::holds_alternative<bf::InvalidPath>(failure)) return py::value_error("invalid path");
  const auto& zip = std::get<launch::ZipFailure>(failure);
  if (std::holds_alternative<zf::TooBig>(zip)) {
    return py::value_error("build cannot be bigger than " + std::to_string(launch::kBundleLimit / (1024 * 1024)));
  }
  if (const auto* open = std::get_if<zf::Open>(&zip)) return platform::exception_from_io_error(open->errnum);
  if (const auto* read = std::get_if<zf::Read>(&zip)) return py::os_error(read->errnum);
  if (std::holds_alternative<zf::Interrupted>(zip)) return py::PythonError::fetch();
  return py::exception_from_message(launch::zip_writer_text(std::get<zf::Writer>(zip)));
}

bool interrupted(const launch::BundleFailure& failure) {
  const auto* zip = std::get_if<launch::ZipFailure>(&failure);
  return zip != nullptr && std::holds_alternative<launch::zip_failure::Interrupted>(*zip);
}

// Packing: a failure is shown ("inspecting error from zip: ValueError: ...") and ends the launch;
// Ctrl-C while packing ends it through the call's runtime, which holds the signal's exception and
// ends the call with it, as during the upload.
py::Result<std::shared_ptr<const std::string>> pack(http::Runtime& rt, const std::string& project_dir) {
  std::optional<py::PythonError> warning_failure;
  auto warn = [&](std::string_view line) {
    if (warning_failure) return;
    if (auto s = write_stderr(line); !s) warning_failure = std::move(s.error());
  };
  auto bundle = launch::pack_bundle(project_dir, warn, launch::kBundleLimit, [&rt] { return rt.interrupted(); });
  if (warning_failure) return py::fail(std::move(*warning_failure));
  if (!bundle && interrupted(bundle.error())) {
    // The runtime holds the signal's exception and ends the call with it; this one is never seen.
    return py::fail(py::exception_from_message("interrupted"));
  }
  if (!bundle) {
    py::PythonError failure = bundle_error(std::move(bundle.error()));
    KVT_TRY(write_stdout("inspecting error from zip: " + failure.text_naming_class() + "\n"));
    return py::fail(std::move(failure));
  }
  return std::make_shared<const std::string>(std::move(*bundle));
}

// Every failure of a launch is raised as the plain Exception naming its former class
// (py::naming_class, at the one caller).
py::Status launch_data_product(http::Runtime& rt, const std::string& project_dir, bool debug,
                               const platform::AuthenticationContext& context) {
  KVT_TRY_ASSIGN(project, launch::take_in_project(project_dir));
  KVT_TRY_ASSIGN(bundle, pack(rt, project_dir));
  return launch::upload_and_build(rt, context, project, std::move(bundle), debug);
}

py::Result<py::Ref> launch_data_product_from_path(std::string path, bool debug,
                                                  std::optional<kvt_py_shared::AuthenticationContext> given) {
  KVT_TRY_ASSIGN(context, platform::context_or_from_env(std::move(given)));
  return platform::with_call_runtime([&](http::Runtime& rt) -> py::Result<py::Ref> {
    KVT_TRY(py::naming_class(launch_data_product(rt, path, debug, context)));
    return platform::none();
  });
}

}  // namespace

PyMethodDef& launch_data_product_from_path_def() {
  using py::arg;
  return py::function<"launch_data_product_from_path", &launch_data_product_from_path>(
      arg("path"), arg("debug_mode"), arg("authentication_context") = py::none);
}

}  // namespace kvt::kvt_py
