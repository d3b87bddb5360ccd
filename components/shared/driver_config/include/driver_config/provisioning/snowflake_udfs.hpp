/*
 * Describes functions for a Snowflake configuration to carry, as plain structs followed by the
 * tables that tie their members to JSON keys. SnowflakeUdfSpec is the outer record and nests the
 * arguments, the language and the source. Reading and writing both go through the tables, so a
 * member added to a struct stays out of the JSON until its table has an entry for it.
 */
#pragma once
// The user-defined functions a Snowflake configuration declares. Unlike the configurations that
// hold them, these records refuse keys they do not know.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "driver_config/lib/shapes.hpp"

namespace kvt::driver_config {

struct UdfArg {
  std::string name;
  std::string sql_type;
};

enum class UdfLanguage : std::uint8_t { Python };

// The function's code, inline or in a file.
struct UdfSource : std::variant<std::string, std::string> {
  using variant::variant;
};

struct SnowflakeUdfSpec {
  std::string name;
  std::vector<UdfArg> args;
  std::string returns;
  UdfLanguage language = UdfLanguage::Python;
  std::string runtime_version;
  std::string handler;
  UdfSource source;
  std::vector<std::string> packages;
  std::vector<std::string> external_access_integrations;
  TextMap secrets;
  bool is_secure = false;
  std::optional<std::string> comment;
};

}  // namespace kvt::driver_config

template <>
struct kvt::records::EnumOf<kvt::driver_config::UdfLanguage> {
  static constexpr std::string_view name = "UdfLanguage";
  // A further enumerator needs its token here too, and the array's size of 1 raised to match.
  static constexpr std::array<std::string_view, 1> tokens{"python"};
};

template <>
struct kvt::records::UnionOf<kvt::driver_config::UdfSource> {
  static constexpr std::string_view name = "UdfSource";
  // Both alternatives are std::string, so only the index tells code from a path: 0 is inline, 1 is
  // path. Code that builds or inspects a source must go by index, since the type is ambiguous.
  static constexpr auto variants = std::tuple{variant<0>("inline"), variant<1>("path")};
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::UdfArg> {
  using T = kvt::driver_config::UdfArg;
  static constexpr std::string_view name = "UdfArg";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::name>("name"),
      field<&T::sql_type>("sql_type"),
  };
};

// Every key is written, `comment` as null when absent.
template <>
struct kvt::records::RecordOf<kvt::driver_config::SnowflakeUdfSpec> {
  using T = kvt::driver_config::SnowflakeUdfSpec;
  static constexpr std::string_view name = "SnowflakeUdfSpec";
  // With keys refused, a misspelt optional key such as `package` is an error instead of quietly
  // leaving `packages` empty.
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Entries without a default must be given: name, returns, runtime_version, handler and source.
  static constexpr auto fields = std::tuple{
      field<&T::name>("name"),
      field<&T::args>("args").defaulted(),
      field<&T::returns>("returns"),
      field<&T::language>("language").defaulted(),
      field<&T::runtime_version>("runtime_version"),
      field<&T::handler>("handler"),
      field<&T::source>("source"),
      field<&T::packages>("packages").defaulted(),
      field<&T::external_access_integrations>("external_access_integrations").defaulted(),
      field<&T::secrets>("secrets").defaulted(),
      field<&T::is_secure>("is_secure").defaulted(),
      field<&T::comment>("comment").defaulted().always_written(),
  };
};
