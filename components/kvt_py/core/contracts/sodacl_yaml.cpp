/*
 * Flattens the checks of all fields into one list and writes it as a YAML sequence under a single
 * `checks for <model>` key. Emitter calls are chained, so the first failure stops the output and
 * its error is returned.
 */
#include "contracts/sodacl_yaml.hpp"

#include "yaml/emitter.hpp"

namespace kvt::kvt_py::contracts {

namespace {

bool write_check(yaml::Emitter& out, const SodaClCheck& check) {
  if (const auto* line = std::get_if<std::string>(&check)) return out.str(*line);
  const auto& regex = std::get<RegexCheck>(check);
  return out.begin_map(1) && out.key(regex.key) && out.begin_map(1) && out.key(RegexCheck::kPatternKey) &&
         out.str(regex.pattern) && out.end_map() && out.end_map();
}

}  // namespace

yaml::Result<std::string> sodacl_checks_yaml(std::string_view model_name, const FieldVerifiers& fields) {
  std::vector<SodaClCheck> checks;
  for (const auto& [field, verifiers] : fields) {
    // Collected before writing because begin_seq is given the number of checks up front.
    for (const FieldVerifier& verifier : verifiers) checks.push_back(to_sodacl(verifier, field));
  }
  std::string key = "checks for ";
  key += model_name;
  yaml::Emitter out;
  bool ok = out.begin_map(1) && out.key(key) && out.begin_seq(checks.size());
  // Once `ok` is false, write_check is no longer called.
  for (const SodaClCheck& check : checks) ok = ok && write_check(out, check);
  ok = ok && out.end_seq() && out.end_map();
  if (!ok) return yaml::fail(out.error());
  return out.finish();
}

}  // namespace kvt::kvt_py::contracts
