#pragma once
// The manifest's documentation sources and its access instructions: how to reach the data
// product's outputs from outside the mesh, as an optional default text and further named texts.
#include <optional>
#include <string>

#include "yaml_schemas/ordered_map.hpp"

namespace kvt::yaml_schemas {

struct Documentation {
  std::string source;
  friend bool operator==(const Documentation&, const Documentation&) = default;
};

struct ExternalAccessInstructions {
  std::optional<std::string> default_text;
  // Every other key, in order; no key is reserved (from Python even "default" may stand here).
  OrderedMap<std::string> extra;
  friend bool operator==(const ExternalAccessInstructions&, const ExternalAccessInstructions&) = default;
};

struct AccessInstructions {
  std::optional<ExternalAccessInstructions> external;
  friend bool operator==(const AccessInstructions&, const AccessInstructions&) = default;
};

}  // namespace kvt::yaml_schemas
