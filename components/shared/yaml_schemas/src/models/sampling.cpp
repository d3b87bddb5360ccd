/*
 * Converts sampling methods to and from their lowercase tokens; the two functions mirror each
 * other, so a new method needs a line in both to survive a round trip.
 */
#include "yaml_schemas/models/sampling.hpp"

namespace kvt::yaml_schemas {

std::string_view sampling_method_token(SamplingMethod method) {
  switch (method) {
    case SamplingMethod::Disabled: return "disabled";
    case SamplingMethod::Head: return "head";
    case SamplingMethod::Random: return "random";
  }
  // Reached by a value that matches no case above; sampling_method_from_token does not accept this
  // empty text.
  return "";
}

std::optional<SamplingMethod> sampling_method_from_token(std::string_view token) {
  if (token == "disabled") return SamplingMethod::Disabled;
  if (token == "head") return SamplingMethod::Head;
  if (token == "random") return SamplingMethod::Random;
  return std::nullopt;
}

}  // namespace kvt::yaml_schemas
