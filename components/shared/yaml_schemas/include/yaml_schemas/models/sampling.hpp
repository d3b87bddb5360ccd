#pragma once
// How a model's data is sampled: a method and an optional positive row limit.
#include <cstdint>
#include <optional>
#include <string_view>

#include "yaml_schemas/common/limit.hpp"

namespace kvt::yaml_schemas {

enum class SamplingMethod : std::uint8_t { Disabled, Head, Random };

// The file tokens: "disabled", "head", "random".
std::string_view sampling_method_token(SamplingMethod method);
std::optional<SamplingMethod> sampling_method_from_token(std::string_view token);

struct Sampling {
  std::optional<Limit> limit;
  SamplingMethod method = SamplingMethod::Disabled;
  friend bool operator==(const Sampling&, const Sampling&) = default;
};

}  // namespace kvt::yaml_schemas
