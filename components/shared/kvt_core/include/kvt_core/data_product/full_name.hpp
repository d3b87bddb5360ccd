#pragma once
// A data product's full name: its name, optionally followed by "//" and the environment it runs
// in ("orders//prod", or just "orders"). Displayed as the flat identifier the deployed data product
// is known by ("orders-prod").
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.hpp"
#include "result/failure.hpp"

namespace kvt::kvt_core {

inline constexpr std::string_view kInvalidFullName = "Invalid full name, should contain at most one `//` separator instance";

// The one way a full name is refused: more than one separator. Raised as Exception with the text
// above.
struct InvalidFullName {};
inline result::Failure to_failure(InvalidFullName) { return result::Failure::exception(std::string(kInvalidFullName)); }

class DataProductFullName {
 public:
  DataProductFullName() : full_name_(std::make_shared<const std::string>()) {}

  // Splits at "//" (the scan resumes after each match, so "a///b" gives "a" and "/b"); more than
  // one separator fails.
  static std::expected<DataProductFullName, InvalidFullName> parse(std::string_view text);
  // A name and an environment joined by the separator.
  static DataProductFullName from_parts(std::string_view name, std::string_view environment);

  [[nodiscard]] const std::string& full_name() const { return *full_name_; }
  [[nodiscard]] std::optional<std::string_view> environment() const;
  // The name, "-" and the environment; the full name alone when there is no environment.
  [[nodiscard]] std::string display() const;

  friend bool operator==(const DataProductFullName& a, const DataProductFullName& b) {
    return a.full_name() == b.full_name() && a.environment_at_ == b.environment_at_;
  }

 private:
  // Copies share the text, which never changes.
  std::shared_ptr<const std::string> full_name_;
  // Where the environment starts in the full name, when there is one.
  std::optional<std::size_t> environment_at_;
};

}  // namespace kvt::kvt_core

// Read as a JSON string and parsed at once; a refused name is a data error placed by the reader.
template <>
struct kvt::json::Codec<kvt::kvt_core::DataProductFullName> {
  using T = kvt::kvt_core::DataProductFullName;
  static Result<T> read(TextReader& r);
  static Result<T> read(const Value& v, Tree mode);
  template <class Sink>
  static bool write(Sink& s, const T& v) {
    return s.str(v.full_name());
  }
};
