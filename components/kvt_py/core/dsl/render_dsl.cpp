/*
 * Gives Python one function that turns a manifest into DSL code: the wrapper hands both texts to
 * dsl_codegen and returns its result or error unchanged.
 */
#include "dsl/render_dsl.hpp"

#include <optional>
#include <string>

#include "dsl_codegen/render_dsl.hpp"
#include "python_binding/function.hpp"

namespace kvt::kvt_py::dsl {

namespace {

py::Result<std::string> render_dsl(std::string_view manifest_yaml, std::optional<std::string_view> models_yaml) {
  return dsl_codegen::render_dsl(manifest_yaml, models_yaml);
}

}  // namespace

PyMethodDef& render_dsl_def() {
  using py::arg;
  // `models_yaml` defaults to None, which matches the optional parameter of the wrapper;
  // `manifest_yaml` has no default and must be given.
  return py::function<"render_dsl", &render_dsl,
                          "Convert a manifest YAML string to Python DSL code.\n\n"
                          "If `models_yaml` is provided and the manifest does not already contain\n"
                          "inline models, the models will be merged in (matching the CLI `kvt migrate`\n"
                          "behaviour).">(arg("manifest_yaml"), arg("models_yaml") = py::none);
}

}  // namespace kvt::kvt_py::dsl
