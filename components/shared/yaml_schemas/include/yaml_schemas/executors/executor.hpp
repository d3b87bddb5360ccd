#pragma once
// The compute that runs a data product's transforms: the driver, an optional infra-profile service
// for it, free-form settings, the services whose secrets it receives, and an optional sensor
// setting that says when its work is started. Nothing here interprets any of them: they are read,
// kept and written back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "records/enums.hpp"
#include "records/record.hpp"
#include "yaml_schemas/common/opaque_config.hpp"
#include "yaml_schemas/common/service_reference.hpp"

namespace kvt::yaml_schemas {

enum class SimpleSensorConfigurationWhen : std::uint8_t { All, Any };

// A sensor rule by kind: wait for all sensors or run on any; `startup` also starts at start-up.
struct SimpleSensorConfiguration {
  bool startup = true;
  SimpleSensorConfigurationWhen when = SimpleSensorConfigurationWhen::All;
  friend bool operator==(const SimpleSensorConfiguration&, const SimpleSensorConfiguration&) = default;
};

// A sensor rule given as an expression, kept as written and never parsed.
struct ExpressionSensorConfiguration {
  std::string when;
  friend bool operator==(const ExpressionSensorConfiguration&, const ExpressionSensorConfiguration&) = default;
};

// Both rules may be set, or neither (an empty sensor block is a value of its own).
struct SensorConfiguration {
  std::optional<ExpressionSensorConfiguration> expression;
  std::optional<SimpleSensorConfiguration> simple;
  friend bool operator==(const SensorConfiguration&, const SensorConfiguration&) = default;
};

struct Executor {
  OpaqueConfig config;
  std::string driver;
  std::optional<SensorConfiguration> sensor;
  std::optional<std::string> service;
  std::vector<ServiceReference> secrets;
  friend bool operator==(const Executor&, const Executor&) = default;
};

}  // namespace kvt::yaml_schemas

template <>
struct kvt::records::EnumOf<kvt::yaml_schemas::SimpleSensorConfigurationWhen> {
  static constexpr std::string_view name = "SimpleSensorConfigurationWhen";
  static constexpr std::array<std::string_view, 2> tokens{"all", "any"};
  static constexpr bool tagged_value_typed = true;  // `!any x`: "invalid type: string \"x\", expected unit"
};

// The sensor records are open: a key they do not know is skipped with its value.
template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::SimpleSensorConfiguration> {
  using T = yaml_schemas::SimpleSensorConfiguration;
  static constexpr std::string_view name = "SimpleSensorConfiguration";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::startup>("startup").defaulted(),  // absent: true
      field<&T::when>("when").required(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::ExpressionSensorConfiguration> {
  using T = yaml_schemas::ExpressionSensorConfiguration;
  static constexpr std::string_view name = "ExpressionSensorConfiguration";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::when>("when").required(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::SensorConfiguration> {
  using T = yaml_schemas::SensorConfiguration;
  static constexpr std::string_view name = "SensorConfiguration";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::expression>("expression"),  // optional: absent, empty or null -> none
      field<&T::simple>("simple"),          // optional
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::Executor> {
  using T = yaml_schemas::Executor;
  static constexpr std::string_view name = "Executor";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::config>("config").defaulted().skip_if_empty(),
      field<&T::driver>("driver").required(),
      field<&T::sensor>("sensor").default_none(),    // optional
      field<&T::service>("service").default_none(),  // optional; an empty quoted text is kept
      // From Python: left out, the empty list; given, a sequence of ServiceReference (None is no sequence).
      field<&T::secrets>("secrets").defaulted().skip_if_empty().defaults_to("..."),
  };
};
