/*
 * Declares how Python sees an output, its promises and its manifest counterpart. Output is the
 * full case, with constructor parameters and properties kept as two lists over the same six
 * members, while the other two descriptions give little more than a name. Promises is both a
 * member of Output and a class of its own, so it is instantiated separately at the end.
 */
#include "yaml_schemas/outputs/py_output.hpp"
#include "yaml_schemas/common/py_opaque_config.hpp"
#include "yaml_schemas/outputs/output_schema.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "yaml_schemas/contracts/py_custom_contract.hpp"
#include "yaml_schemas/governance/py_approval.hpp"
#include "yaml_schemas/governance/py_converters.hpp"
#include "yaml_schemas/models/py_data_model.hpp"
#include "yaml_schemas/models/py_model.hpp"

namespace kvt::records {

using yaml_schemas::ManifestOutput;
using yaml_schemas::OpaqueConfigObject;
using yaml_schemas::Output;
using yaml_schemas::Promises;

// A constructor only: promises come back to Python through the written manifest.
template <>
struct PyClassOf<Promises> {
  using T = Promises;
  static constexpr std::string_view name = "Promises";
  static constexpr auto properties = none;
};

// None as `config` gives the empty configuration; the setter takes only an OpaqueConfig.
template <>
struct PyClassOf<Output> {
  using T = Output;
  static constexpr std::string_view name = "Output";
  // OpaqueConfigObject is named for config both here and in properties, so a configuration is
  // converted the same way whether it is constructed with or assigned.
  static constexpr auto params = std::tuple{
      param<&T::config, OpaqueConfigObject>("config").none_is_default(),
      param<&T::models>("models"),
      param<&T::promises>("promises"),
      param<&T::service>("service"),
      param<&T::approval>("approval"),
      param<&T::access_control>("access_control"),
  };
  // The order matches params, but the lists are independent: dropping an entry here hides the
  // member from Python while the constructor can still set it.
  static constexpr auto properties = std::tuple{
      property<&T::config, OpaqueConfigObject>("config").documented("Optional configuration for the output service"),
      property<&T::models>("models"),
      property<&T::promises>("promises"),
      property<&T::service>("service"),
      property<&T::approval>("approval").documented("Port-level approval override"),
      property<&T::access_control>("access_control").documented("Port-level access control override (Phase 2)"),
  };
};

// Just the name and doc are given; how the class treats construction and properties follows from
// the binding layer's handling of absent entries.
template <>
struct PyClassOf<ManifestOutput> {
  using T = ManifestOutput;
  static constexpr std::string_view name = "ManifestOutput";
  static constexpr std::string_view doc = "Output created by this data product";
};

}  // namespace kvt::records

namespace kvt::python_binding {

template struct Declared<yaml_schemas::Promises>;
template struct Declared<yaml_schemas::Output>;
template struct Declared<yaml_schemas::ManifestOutput>;

}  // namespace kvt::python_binding

