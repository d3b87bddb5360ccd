#pragma once
// Kafka read (one topic consumed) and write (one topic per model) configurations. Nothing runs
// between reading and writing: the records are the configurations.
#include <cstdint>
#include <optional>
#include <string>

#include "driver_config/lib/secret.hpp"
#include "driver_config/lib/shapes.hpp"

namespace kvt::driver_config {

enum class CloudProvider : std::uint8_t { Aws, Azure };

// What both records share, in the same order at the end of each: the connection security, further
// client options, the models exchanged and the cloud.
struct KafkaSettings {
  std::string security_protocol = "PLAINTEXT";
  std::optional<std::string> sasl_mechanism;
  std::optional<std::string> sasl_username;
  std::optional<std::string> sasl_password;
  TextMap kafka_options;
  ModelMap models;
  std::optional<CloudProvider> cloud_provider;
};

struct KafkaReadBase : KafkaSettings {
  std::string bootstrap_servers;
  std::string topic;
  std::optional<std::string> group_id;
  std::string starting_offsets = "latest";
};

struct KafkaWriteBase : KafkaSettings {
  std::string bootstrap_servers;
  TextMap model_topics;
};

// Keys without a value are left out on writing; an empty option map too.
template <class T>
constexpr auto kafka_settings_fields() {
  return std::tuple{
      records::field<&T::security_protocol>("security_protocol").defaulted(),
      records::field<&T::sasl_mechanism>("sasl_mechanism"),
      records::field<&T::sasl_username>("sasl_username"),
      secret<&T::sasl_password>("_sasl_password"),
      records::field<&T::kafka_options>("kafka_options").defaulted().skip_if_empty(),
      records::field<&T::models>("models"),
      records::field<&T::cloud_provider>("cloud_provider"),
  };
}

}  // namespace kvt::driver_config

template <>
struct kvt::records::EnumOf<kvt::driver_config::CloudProvider> {
  static constexpr std::string_view name = "CloudProvider";
  static constexpr std::array<std::string_view, 2> tokens{"aws", "azure"};
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::KafkaReadBase> {
  using T = kvt::driver_config::KafkaReadBase;
  static constexpr std::string_view name = "KafkaReadBase";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple_cat(
      std::tuple{
          field<&T::bootstrap_servers>("bootstrap_servers"),
          field<&T::topic>("topic"),
          field<&T::group_id>("group_id"),
          field<&T::starting_offsets>("starting_offsets").defaulted(),
      },
      kvt::driver_config::kafka_settings_fields<T>());
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::KafkaWriteBase> {
  using T = kvt::driver_config::KafkaWriteBase;
  static constexpr std::string_view name = "KafkaWriteBase";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple_cat(
      std::tuple{
          field<&T::bootstrap_servers>("bootstrap_servers"),
          field<&T::model_topics>("model_topics"),
      },
      kvt::driver_config::kafka_settings_fields<T>());
};
