#include "dsl/render_dsl.hpp"

#include <optional>
#include <string>

#include "dsl_codegen/render_dsl.hpp"
#include "python_binding/args.hpp"
#include "python_binding/error.hpp"
#include "python_binding/module.hpp"
#include "result/try.hpp"

namespace kvt::core::dsl {

namespace {

py::Result<py::Ref> render_dsl(const py::Args& args) {
  KVT_TRY_ASSIGN(manifest, args.get<std::string>(0));
  KVT_TRY_ASSIGN(models, args.optional<std::string>(1));
  std::optional<std::string_view> models_text;
  if (models) models_text = *models;
  auto module = dsl_codegen::render_dsl(manifest, models_text);
  if (!module) return py::fail(py::value_error(std::move(module.error().message)));
  return py::make_str(*module);
}

}  // namespace

PyMethodDef& render_dsl_def() {
  return py::function_def<"render_dsl", "(manifest_yaml, models_yaml=None)", &render_dsl,
                          "Convert a manifest YAML string to Python DSL code.\n\n"
                          "If `models_yaml` is provided and the manifest does not already contain\n"
                          "inline models, the models will be merged in (matching the CLI `kvt migrate`\n"
                          "behaviour).">();
}

}  // namespace kvt::core::dsl
