#pragma once
// Manifest text (and optionally the text of a separate models document) to the source of a Python
// module in the DSL. A pure conversion: it reads no file and keeps nothing between calls; the only
// output besides the result are the warnings of elements the DSL cannot express, on standard
// error.
#include <optional>
#include <string>
#include <string_view>

#include "dsl_codegen/manifest/generation_state.hpp"
#include "dsl_codegen/manifest/module_assembly.hpp"
#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"

namespace kvt::dsl_codegen {

using Manifest = yaml_schemas::versions::v20260702::manifest::Manifest;

// The module of a manifest that has been read (and completed with its models). Fails only for a
// data-quality tool that cannot stand as a Python name.
Generated<std::string> render_manifest_dsl(const Manifest& manifest, GenerationState& state,
                                           Layout layout = Layout::from_trees);

// Reads both texts with the path-tracking readers (the models text only when the manifest has no
// `models` key) and renders the module. A reader's failure is "path: message", or the message
// alone when the path is empty.
Generated<std::string> render_dsl(std::string_view manifest_yaml, std::optional<std::string_view> models_yaml,
                                  Layout layout = Layout::from_trees);

}  // namespace kvt::dsl_codegen
