/*
 * Derives a workspace address from a login address by keeping the scheme, host and any explicit
 * port, and dropping the path and query.
 */
#include "driver_config/databricks/workspace_address.hpp"

#include "url/url.hpp"

namespace kvt::driver_config {

std::string workspace_address(std::string_view login_url) {
  auto parsed = url::Url::parse(login_url);
  // A text that does not parse, or has no host, is handed back unchanged and not reported.
  if (!parsed || parsed->host().empty()) return std::string(login_url);
  std::string out(parsed->scheme());
  out += "://";
  out += parsed->host();
  // The parser keeps a port only when it is not the scheme's default.
  if (auto port = parsed->port()) {
    out += ':';
    out += std::to_string(*port);
  }
  return out;
}

void derive_workspace_url(json::Object& entries) {
  // A key already present is left alone, even when it holds null.
  if (entries.contains("workspace_url")) return;
  const json::Value* login = entries.find("login_url");
  const json::String* text = login == nullptr ? nullptr : login->as_string();
  if (text == nullptr) return;
  entries.push_back("workspace_url", json::Value(workspace_address(*text)));
}

}  // namespace kvt::driver_config
