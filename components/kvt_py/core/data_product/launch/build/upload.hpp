#pragma once
// The last stage of a launch: the project sent to the platform's image endpoint in one streamed
// multipart POST, the platform's build awaited, and its BuildResult read.
#include <memory>
#include <string>

#include "data_product/launch/intake.hpp"
#include "http/runtime.hpp"
#include "kvt_py_shared/auth/auth_context.hpp"

namespace kvt::kvt_py::launch {

// The GraphQL endpoint's address with every "/graphql" replaced by "/image".
[[nodiscard]] std::string image_endpoint(std::string_view graphql_url);

// On success prints "Data product deployed with NAME " and the name the platform gives (else the
// full name's display).
[[nodiscard]] py::Status upload_and_build(http::Runtime& rt, const kvt_py_shared::AuthenticationContext& context,
                                            const LaunchProject& project, std::shared_ptr<const std::string> bundle,
                                            bool debug);

}  // namespace kvt::kvt_py::launch
