#pragma once
// The first stage of a launch: the project's manifest (completed from models.yaml and checked as a
// whole) and deployment spec, and the data product's full name. Each document is read
// once, through the project's link rule, and the upload sends exactly the bytes that were checked.
#include <memory>
#include <string>

#include "kvt_core/data_product/full_name.hpp"
#include "python_binding/error.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/deployment_spec.hpp"
#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"

namespace kvt::kvt_py::launch {

struct LaunchProject {
  yaml_schemas::versions::v20260702::manifest::Manifest manifest;
  yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpec deployment_spec;
  kvt_core::DataProductFullName full_name;
  std::shared_ptr<const std::string> manifest_text;
  std::shared_ptr<const std::string> deployment_spec_text;
  std::shared_ptr<const std::string> models_text;  // null when the project has no models.yaml
};

// Prints the launch's first progress line, then reads and checks; a document that fails is shown
// on standard output ("inspecting error from manifest: ...") before the launch ends with it.
[[nodiscard]] py::Result<LaunchProject> take_in_project(const std::string& project_dir);

}  // namespace kvt::kvt_py::launch
