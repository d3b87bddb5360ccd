#pragma once
// The launch bundle: every regular file of a project directory packed into one in-memory ZIP
// archive, with directory entries for the source folders the platform builds from (contracts,
// transform, test, docs and everything below them). A symbolic link whose target lies outside the
// project is skipped, and so is the user's configuration directory (KVT_CLI_HOME, else ~/.kvt)
// when it lies inside the project (its sign-in tokens must never leave the machine), with every
// link into it. An empty requirements.txt stands in for the time of packing when the project has
// neither it nor pyproject.toml (nor any entry of that name), and is removed again on every path.
#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "data_product/launch/bundle/zip_archive.hpp"

namespace kvt::kvt_py::launch {

// The largest bundle the image endpoint takes.
inline constexpr std::size_t kBundleLimit = 10 * 1024 * 1024;

namespace bundle_failure {
struct RequiredFileMissing {
  std::string name;  // "deployment-spec.yaml" or "manifest.yaml"
};
struct CreateRequirements {
  int errnum;
};
// A relative path that is not UTF-8 cannot name an entry.
struct InvalidPath {};
}  // namespace bundle_failure

using BundleFailure = std::variant<bundle_failure::RequiredFileMissing, bundle_failure::CreateRequirements,
                                   bundle_failure::InvalidPath, ZipFailure>;

// Receives one line for each entry that is left out: "skipping symbolic link {path}: its target
// lies outside the project directory", "skipping symbolic link {path}: its target lies in the
// configuration directory", "skipping directory {path}: it is the configuration directory"; and
// for what the walk cannot read, with the system's reason: "skipping directory {path}: Permission
// denied (os error 13)" for a directory that cannot be listed or searched, "skipping symbolic link
// {path}: ..." for a link whose target cannot be reached (a broken link, whose target is missing
// or a loop of links, is left out silently), "skipping {path}: ..." for an entry whose status
// cannot be read. Control characters in {path} are shown escaped ("\x0d" for a carriage return),
// so that no name can forge a line or drive the terminal.
using SkippedEntry = std::function<void(std::string_view line)>;

// `interrupted` is asked between entries and while files are read; when it answers true, packing
// ends with zip_failure::Interrupted.
[[nodiscard]] std::expected<std::string, BundleFailure> pack_bundle(std::string_view project_dir,
                                                                    const SkippedEntry& skipped,
                                                                    std::size_t limit = kBundleLimit,
                                                                    const InterruptCheck& interrupted = {});

}  // namespace kvt::kvt_py::launch
