#include "yaml_schemas/py_manifest_version.hpp"

#include "stable_hash/siphash.hpp"

namespace kvt::py {

using yaml_schemas::ManifestVersion;

namespace {

Result<Ref> version_str(const ManifestVersion& v) { return make_str(v.text()); }

Py_hash_t version_hash(const ManifestVersion& v) { return static_cast<Py_hash_t>(hash::hash_str(v.text())); }

std::optional<bool> version_compare(const ManifestVersion& a, const ManifestVersion& b, int op) {
  return compare_op(a, b, op);
}

}  // namespace

ClassDef& Binding<ManifestVersion>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<ManifestVersion>("ManifestVersion");
    d.doc = "Semantic versioning, e.g. 1.0.0. Append `-dev` in order to overwrite and prototype faster.";
    d.slots = {
        {Py_tp_str, reinterpret_cast<void*>(&unary_slot<ManifestVersion, &version_str>)},
        {Py_tp_hash, reinterpret_cast<void*>(&hash_slot<ManifestVersion, &version_hash>)},
        {Py_tp_richcompare, reinterpret_cast<void*>(&richcompare_slot<ManifestVersion, &version_compare>)},
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py
