/*
 * Declares the BigQuery settings and the tables that read and write them. GcpBigQueryBase holds a
 * BigQueryCredential, a variant whose UnionOf table picks the alternative from the tag, after
 * which that alternative's own RecordOf table handles the remaining keys. Secrets are guarded at
 * both levels, the credential as a whole and the text inside it.
 */
#pragma once
// The Google BigQuery configuration; its credential names its kind under `type`.
#include <string>
#include <variant>

#include "driver_config/lib/secret.hpp"
#include "driver_config/lib/shapes.hpp"

namespace kvt::driver_config {

struct BigQueryBearer {
  std::string token;
};
// The service-account key as base64 text, neither decoded nor checked.
struct BigQueryServiceAccountKey {
  std::string key_b64;
};

// A type of its own, not an alias, so that UnionOf can be specialised for it by name. The order of
// the alternatives matters: struct_variant<0> and struct_variant<1> below refer to them by index.
struct BigQueryCredential : std::variant<BigQueryBearer, BigQueryServiceAccountKey> {
  using variant::variant;
};

struct GcpBigQueryBase {
  std::string project_id;
  std::string dataset_id;
  BigQueryCredential credential;
  TextMap model_tables;
};

}  // namespace kvt::driver_config

template <>
struct kvt::records::RecordOf<kvt::driver_config::BigQueryBearer> {
  using T = kvt::driver_config::BigQueryBearer;
  static constexpr std::string_view expecting = "struct variant BigQueryCredential::Bearer";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{driver_config::secret<&T::token>("token")};
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::BigQueryServiceAccountKey> {
  using T = kvt::driver_config::BigQueryServiceAccountKey;
  static constexpr std::string_view expecting = "struct variant BigQueryCredential::ServiceAccountKey";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{driver_config::secret<&T::key_b64>("key_b64")};
};

template <>
struct kvt::records::UnionOf<kvt::driver_config::BigQueryCredential> {
  static constexpr std::string_view name = "BigQueryCredential";
  // The tag lies in the same object as the alternative's own keys, as in {"type": "bearer",
  // "token": "..."}.
  static constexpr Tagging tagging = Tagging::internal;
  static constexpr std::string_view tag = "type";
  static constexpr auto variants = std::tuple{
      struct_variant<0>("bearer"),
      struct_variant<1>("service_account_key"),
  };
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::GcpBigQueryBase> {
  using T = kvt::driver_config::GcpBigQueryBase;
  static constexpr std::string_view name = "GcpBigQueryBase";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The whole credential is marked secret because a bare scalar in its place may be the secret
  // itself: the number 7 is reported as an integer, without its value. Errors inside an object
  // come from the alternatives' tables, which mark their own texts secret.
  static constexpr auto fields = std::tuple{
      field<&T::project_id>("project_id"),
      field<&T::dataset_id>("dataset_id"),
      driver_config::secret<&T::credential>("credential"),
      field<&T::model_tables>("model_tables").defaulted(),
  };
};
