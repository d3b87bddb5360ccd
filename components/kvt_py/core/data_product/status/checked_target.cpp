/*
 * Runs the steps before a check's first request, each needing the one before: full name, context,
 * address, progress line. The first failure ends the sequence and is returned.
 */
#include "data_product/status/checked_target.hpp"

#include "data_product/data_plane/addressing.hpp"
#include "data_product/console.hpp"
#include "url/url.hpp"

namespace kvt::kvt_py::status {

py::Result<CheckedTarget> checked_target(std::string_view name, const std::optional<std::string>& environment,
                                         std::optional<platform::AuthenticationContext> given, std::string_view lead) {
  KVT_TRY_ASSIGN(full_name, data_plane::data_product_full_name_from_parts(name, environment));
  KVT_TRY_ASSIGN(context, platform::context_or_from_env(std::move(given)));
  std::string dp_name = full_name.display();
  KVT_TRY_ASSIGN(address, data_plane::format_data_product_url(context, dp_name));
  // Only the printed address passes through url::shown; the caller receives the address itself.
  KVT_TRY(write_stdout(std::string(lead) + dp_name + " at " + url::shown(address) + "\n"));
  return CheckedTarget{std::move(context), std::move(address)};
}

}  // namespace kvt::kvt_py::status
