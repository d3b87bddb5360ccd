#include "kvt_client_auth/config/files.hpp"

#include "files/whole_file.hpp"

namespace kvt::kvt_client_auth {

std::string join_path(std::string_view base, std::string_view name) {
  std::string out(base);
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

std::string parent_dir(std::string_view path) {
  // The last component, without trailing separators, is dropped; what precedes it is the parent.
  std::string_view p = path;
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  if (p.empty() || p == "/") return "/";
  auto slash = p.rfind('/');
  if (slash == std::string_view::npos) return "";
  std::string_view parent = p.substr(0, slash);
  while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
  return parent.empty() ? "/" : std::string(parent);
}

std::expected<std::string, files::ReadFailure> read_file(const std::string& path) {
  return files::read_whole_file(path);
}

}  // namespace kvt::kvt_client_auth
