#pragma once
// PostgreSQL with pgvector and Amazon Redshift: one record reached by host, port, user and
// password, declared once and named apart for the messages.
#include <optional>
#include <string>

#include "driver_config/lib/secret.hpp"
#include "driver_config/lib/shapes.hpp"

namespace kvt::driver_config {

template <class Tag>
struct SqlStoreBase {
  std::string host;
  std::string port;  // a text, kept as given
  std::string user;
  std::string secret_password;
  std::string database;
  std::optional<std::string> schema;
  TextMap model_tables;
  ModelMap models;
};

struct PgVectorTag {
  static constexpr std::string_view name = "PgVectorBase";
};
struct RedshiftTag {
  static constexpr std::string_view name = "RedshiftBase";
};
using PgVectorBase = SqlStoreBase<PgVectorTag>;
using RedshiftBase = SqlStoreBase<RedshiftTag>;

}  // namespace kvt::driver_config

template <class Tag>
struct kvt::records::RecordOf<kvt::driver_config::SqlStoreBase<Tag>> {
  using T = kvt::driver_config::SqlStoreBase<Tag>;
  static constexpr std::string_view name = Tag::name;
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::host>("host"),
      field<&T::port>("port"),
      field<&T::user>("user"),
      driver_config::secret<&T::secret_password>("secret_password"),
      field<&T::database>("database"),
      field<&T::schema>("schema").always_written(),
      field<&T::model_tables>("model_tables"),
      field<&T::models>("models"),
  };
};
