#pragma once
// The common start of the status and promise checks: the checked full name from the caller's name
// and environment, the context, the data-plane address, and the line that says where the check
// connects.
#include <optional>
#include <string>
#include <string_view>

#include "data_product/platform/frame.hpp"

namespace kvt::kvt_py::status {

struct CheckedTarget {
  platform::AuthenticationContext context;
  std::string address;  // the data plane of the data product, without "/api"
};

// A bad name is raised before the context is built and prints nothing; then `lead`, the data
// product's displayed name, " at ", the address and a line break go to standard output.
[[nodiscard]] py::Result<CheckedTarget> checked_target(std::string_view name, const std::optional<std::string>& environment,
                                                       std::optional<platform::AuthenticationContext> given,
                                                       std::string_view lead);

}  // namespace kvt::kvt_py::status
