/*
 * Turns text into a CPU or memory quantity only if it matches the pattern for that kind, with one
 * shared check that reports the pattern's source on a mismatch.
 */
#include "yaml_schemas/versions/v20260702/deployment_spec/resources.hpp"

#include "regex/pattern.hpp"

namespace kvt::yaml_schemas::versions::v20260702::deployment_spec {

namespace {

template <class Q>
std::expected<Q, ConstraintError> check_quantity(const regex::Pattern& pattern, std::string_view source,
                                                 std::string_view text) {
  // Searches rather than matching in full, so only anchors within the pattern can make it cover
  // the whole text.
  if (!pattern.search(text)) return std::unexpected(ConstraintError::mismatch(source));
  return Q{std::string(text)};
}

}  // namespace

std::expected<DeploymentSpecResourcesCpu, ConstraintError> parse_resources_cpu(std::string_view text) {
  // Compiled on the first call and reused; initialization of a local static is thread-safe.
  static const regex::Pattern pattern(kCpuPattern);
  return check_quantity<DeploymentSpecResourcesCpu>(pattern, kCpuPattern, text);
}

std::expected<DeploymentSpecResourcesMemory, ConstraintError> parse_resources_memory(std::string_view text) {
  static const regex::Pattern pattern(kMemoryPattern);
  return check_quantity<DeploymentSpecResourcesMemory>(pattern, kMemoryPattern, text);
}

}  // namespace kvt::yaml_schemas::versions::v20260702::deployment_spec
