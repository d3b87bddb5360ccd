/*
 * Splits a full name at its one double slash and keeps the whole text behind a shared pointer,
 * with the offset where the environment starts. Parsing and joining both fill that pair, and the
 * accessors cut their answers from it on demand. The JSON codecs read a string first and pass it
 * through the same parse, so text and tree input obey one rule.
 */
#include "kvt_core/data_product/full_name.hpp"

#include "result/try.hpp"

namespace kvt::kvt_core {

std::expected<DataProductFullName, InvalidFullName> DataProductFullName::parse(std::string_view text) {
  constexpr std::string_view sep = "//";
  std::size_t first = text.find(sep);
  DataProductFullName out;
  out.full_name_ = std::make_shared<const std::string>(text);
  if (first == std::string_view::npos) return out;
  // The second search starts past the first separator: a///b has only /b left and passes, while
  // a////b still holds a separator and is refused.
  if (text.find(sep, first + sep.size()) != std::string_view::npos) return std::unexpected(InvalidFullName{});
  out.environment_at_ = first + sep.size();
  return out;
}

DataProductFullName DataProductFullName::from_parts(std::string_view name, std::string_view environment) {
  DataProductFullName out;
  std::string text;
  text.reserve(name.size() + 2 + environment.size());
  text.append(name).append("//").append(environment);
  out.full_name_ = std::make_shared<const std::string>(std::move(text));
  // For orders and prod the offset is 6 + 2 = 8, the same one parse finds in orders//prod.
  out.environment_at_ = name.size() + 2;
  return out;
}

// Without a separator there is no value; with a trailing one, as in orders//, the value is present
// but empty. The view points into the shared text, so it must not outlive the last name holding
// it.
std::optional<std::string_view> DataProductFullName::environment() const {
  if (!environment_at_) return std::nullopt;
  return std::string_view(*full_name_).substr(*environment_at_);
}

std::string DataProductFullName::display() const {
  if (!environment_at_) return *full_name_;
  std::string_view all = *full_name_;
  // The offset lies just past the separator, so taking off 2 leaves the name alone.
  std::string out(all.substr(0, *environment_at_ - 2));
  out.push_back('-');
  out.append(all.substr(*environment_at_));
  return out;
}

}  // namespace kvt::kvt_core

namespace kvt::json {

using kvt_core::DataProductFullName;

Result<DataProductFullName> Codec<DataProductFullName>::read(TextReader& r) {
  KVT_TRY_ASSIGN(text, Codec<std::string>::read(r));
  auto name = DataProductFullName::parse(text);
  if (!name) return fail(Error::data(std::string(kvt_core::kInvalidFullName)));
  return std::move(*name);
}

Result<DataProductFullName> Codec<DataProductFullName>::read(const Value& v, Tree mode) {
  KVT_TRY_ASSIGN(text, Codec<std::string>::read(v, mode));
  auto name = DataProductFullName::parse(text);
  if (!name) return fail(Error::data(std::string(kvt_core::kInvalidFullName)));
  return std::move(*name);
}

}  // namespace kvt::json
