#pragma once
// A SodaCL checks file for one model: "checks for <model>:" followed by every check of every field,
// the fields in the order given and each field's checks in list order.
#include <string>
#include <string_view>
#include <vector>

#include "contracts/field_verifier.hpp"
#include "records/ordered_map.hpp"
#include "yaml/error.hpp"

namespace kvt::kvt_py::contracts {

using FieldVerifiers = records::OrderedMap<std::vector<FieldVerifier>>;

yaml::Result<std::string> sodacl_checks_yaml(std::string_view model_name, const FieldVerifiers& fields);

}  // namespace kvt::kvt_py::contracts
