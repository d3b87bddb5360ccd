#pragma once
// How a model's data is sampled: a method and an optional positive row limit.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kvt::yaml_schemas {

// A row count that is never 0; having no limit is the absence of a Limit.
class Limit {
 public:
  // Empty for 0.
  static std::optional<Limit> of(std::uint64_t count) {
    if (count == 0) return std::nullopt;
    return Limit(count);
  }
  [[nodiscard]] std::uint64_t count() const { return count_; }
  friend bool operator==(const Limit&, const Limit&) = default;

 private:
  explicit Limit(std::uint64_t count) : count_(count) {}
  std::uint64_t count_;
};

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
