#pragma once
// Limit: the row count of a model's sampling, an unsigned 64-bit count that is never 0 (no limit
// is the absence of a Limit). Written as a plain integer. Its Python class has no constructor, no
// properties and is registered in no module; Python sees one only from the sampling's getter
// (py_limit.hpp).
#include <cstdint>
#include <optional>
#include <string_view>

#include "records/schema.hpp"

namespace kvt::yaml_schemas {

class Limit {
 public:
  Limit() = default;  // for readers filling a record; never left at 0 by them
  // A count of 0 is no Limit.
  static std::optional<Limit> of(std::uint64_t count) {
    if (count == 0) return std::nullopt;
    Limit l;
    l.count_ = count;
    return l;
  }
  [[nodiscard]] std::uint64_t count() const { return count_; }
  friend bool operator==(const Limit&, const Limit&) = default;

 private:
  std::uint64_t count_ = 1;
};

inline constexpr std::string_view kNonzeroU64 = "a nonzero u64";
// The failure of a count of 0, in every form a Limit is read from: "invalid value: integer `0`,
// expected a nonzero u64".
yaml::Error zero_limit();

}  // namespace kvt::yaml_schemas

namespace kvt::records {

// YAML: a plain unsigned integer; 0 fails with "invalid value: integer `0`, expected a nonzero
// u64", anything else (quoted text, a negative or fractional number, a number past 64 bits, ...)
// with "invalid type: ..., expected a nonzero u64". (Python values: py_limit.hpp.)
template <>
struct Schema<yaml_schemas::Limit> {
  static yaml::Result<yaml_schemas::Limit> read(yaml::Cursor& c);
  static yaml::Result<yaml_schemas::Limit> read_buffered(const yaml::Content& c);
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::Limit& v) {
    return s.u64(v.count());
  }
};

}  // namespace kvt::records
