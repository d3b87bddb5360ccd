#pragma once
// The Dremio configuration. Several keys are also read under a camel-case or second name; its
// model tables tie each table name to a SQL entity and a model in wire form.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "driver_config/lib/secret.hpp"
#include "driver_config/lib/shapes.hpp"

namespace kvt::driver_config {

struct SqlModel {
  std::vector<std::string> context;
  std::string entity;
  wire::Model model;
};

struct DremioBase {
  std::string host;
  std::optional<std::uint16_t> http_port;
  std::optional<std::uint16_t> grpc_port;
  std::string user;
  std::string secret_password;
  bool insecure = false;
  std::optional<std::string> project_id;
  bool disable_certificate_validation = false;
  std::map<std::string, SqlModel> model_tables;
};

}  // namespace kvt::driver_config

template <>
struct kvt::records::RecordOf<kvt::driver_config::SqlModel> {
  using T = kvt::driver_config::SqlModel;
  static constexpr std::string_view name = "SqlModel";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::context>("context"),
      field<&T::entity>("entity"),
      field<&T::model>("model"),
  };
};

// Every key is written under its own name, absent values as null.
template <>
struct kvt::records::RecordOf<kvt::driver_config::DremioBase> {
  using T = kvt::driver_config::DremioBase;
  static constexpr std::string_view name = "DremioBase";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::host>("host"),
      field<&T::http_port>("http_port").alias("httpPort").always_written(),
      field<&T::grpc_port>("grpc_port").alias("grpcPort").always_written(),
      field<&T::user>("user"),
      driver_config::secret<&T::secret_password>("secret_password").alias("password"),
      field<&T::insecure>("insecure").defaulted(),
      field<&T::project_id>("project_id").alias("projectId").always_written(),
      field<&T::disable_certificate_validation>("disable_certificate_validation")
          .alias("disableCertificateValidation")
          .defaulted(),
      field<&T::model_tables>("model_tables").alias("models"),
  };
};
