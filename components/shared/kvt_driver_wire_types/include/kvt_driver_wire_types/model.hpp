#pragma once
// The wire form of a data product's model, as the platform runtime, the execution contexts and the
// driver configurations exchange it: a model, its fields, their constraints and its sampling.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kvt_driver_wire_types/data_type.hpp"

namespace kvt::kvt_driver_wire_types {

// Keys are unique and ordered by their UTF-8 bytes (std::string compares bytes as unsigned).
using Metadata = std::map<std::string, std::string>;

struct Constraints {
  std::optional<std::string> min;
  std::optional<std::string> max;
  bool nullable = false;
  friend bool operator==(const Constraints&, const Constraints&) = default;
};

struct Field {
  std::string name;
  DataType data_type;
  std::optional<std::string> description;
  OptionalBox<Metadata> metadata;
  OptionalBox<Constraints> constraints;
  friend bool operator==(const Field&, const Field&) = default;
};

enum class SamplingMethod : std::uint8_t { Disabled, Random, Head };

inline constexpr std::array<std::string_view, 3> kSamplingMethodTexts = {"disabled", "random", "head"};

constexpr std::string_view to_text(SamplingMethod method) {
  return kSamplingMethodTexts[static_cast<size_t>(method)];
}
std::optional<SamplingMethod> sampling_method_from_text(std::string_view text);

struct SamplingEntry {
  SamplingMethod method = SamplingMethod::Disabled;
  std::optional<std::uint32_t> limit;
  friend bool operator==(const SamplingEntry&, const SamplingEntry&) = default;
};

struct Model {
  std::string name;
  std::optional<std::string> description;
  std::vector<Field> fields;
  std::optional<SamplingEntry> sampling;
  friend bool operator==(const Model&, const Model&) = default;
};

}  // namespace kvt::kvt_driver_wire_types
