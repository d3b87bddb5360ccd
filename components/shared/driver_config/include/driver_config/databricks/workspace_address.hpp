#pragma once
// The Databricks workspace address: contexts may give only the sign-in address, `login_url`, from
// which `workspace_url` is derived.
#include <string>
#include <string_view>

#include "json/json.hpp"

namespace kvt::driver_config {

// The scheme, "://" and the host of an absolute URL (normalised as the WHATWG URL rules do), and
// ":port" when the URL states a port other than its scheme's default. A text that does not parse
// as an absolute URL with a host is returned unchanged.
std::string workspace_address(std::string_view login_url);

// Adds `workspace_url` derived from a `login_url` text when `workspace_url` is not present at all
// (a null one counts as present). Nothing else changes, `login_url` included. Never fails.
void derive_workspace_url(json::Object& entries);

}  // namespace kvt::driver_config
