/*
 * Describes the manifest version class for Python, with text, comparison and hash hooks but no
 * constructor parameters or properties listed.
 */
#include "yaml_schemas/py_manifest_version.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "stable_hash/siphash.hpp"

namespace kvt::records {

using yaml_schemas::ManifestVersion;

template <>
struct PyClassOf<ManifestVersion> {
  static constexpr std::string_view name = "ManifestVersion";
  static constexpr auto params = none;
  static constexpr auto properties = none;
  static constexpr std::string_view doc =
      "Semantic versioning, e.g. 1.0.0. Append `-dev` in order to overwrite and prototype faster.";
  // Hashes the same text that str returns. Python requires equal objects to have equal hashes, so
  // versions that compare equal must also have the same text; a change to either side has to keep
  // that.
  static Py_hash_t hash(const ManifestVersion& v) { return static_cast<Py_hash_t>(stable_hash::hash_str(v.text())); }
  static std::optional<bool> compare(const ManifestVersion& a, const ManifestVersion& b, int op) {
    return py::compare_op(a, b, op);
  }
  static py::Result<py::Ref> str(const ManifestVersion& v) { return py::make_str(v.text()); }
};

}  // namespace kvt::records

template struct kvt::py::Declared<kvt::yaml_schemas::ManifestVersion>;
