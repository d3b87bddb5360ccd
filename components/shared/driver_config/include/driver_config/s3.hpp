#pragma once
// Amazon S3 input and output configurations; the records are the configurations.
#include <optional>
#include <string>
#include <variant>

#include "driver_config/lib/secret.hpp"
#include "driver_config/lib/shapes.hpp"

namespace kvt::driver_config {

struct S3InputBase {
  std::string bucket;
  TextMap model_output_paths;
  TextMap model_urls;
  ModelMap models;
};

// Server-side encryption with a KMS key, the one shape of the encryption block.
struct AwsKmsDsse {
  std::string aws_kms_key_id;
};

struct ServerSideEncryption : std::variant<AwsKmsDsse> {
  using variant::variant;
};

struct S3OutputBase {
  std::string bucket;
  std::string region_name;
  std::string aws_access_key_id;
  std::string aws_secret_access_key;
  std::string file_extension;
  TextMap model_output_paths;
  ModelMap models;
  std::optional<ServerSideEncryption> encryption;
};

}  // namespace kvt::driver_config

template <>
struct kvt::records::RecordOf<kvt::driver_config::S3InputBase> {
  using T = kvt::driver_config::S3InputBase;
  static constexpr std::string_view name = "S3InputBase";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::bucket>("bucket"),
      field<&T::model_output_paths>("model_output_paths"),
      field<&T::model_urls>("model_urls"),
      field<&T::models>("models"),
  };
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::AwsKmsDsse> {
  using T = kvt::driver_config::AwsKmsDsse;
  static constexpr std::string_view expecting = "struct variant ServerSideEncryption::AwsKmsDsse";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::aws_kms_key_id>("aws_kms_key_id")};
};

// The encryption block: an untagged union of one shape, which must be an object (never the
// record's list form). Whatever does not fit fails with one message; the particular reason is dropped.
template <>
struct kvt::records::UnionOf<kvt::driver_config::ServerSideEncryption> {
  static constexpr std::string_view name = "ServerSideEncryption";
  static constexpr Tagging tagging = Tagging::untagged;
  static constexpr auto variants = std::tuple{struct_variant<0>("AwsKmsDsse").only_from_map()};
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::S3OutputBase> {
  using T = kvt::driver_config::S3OutputBase;
  static constexpr std::string_view name = "S3OutputBase";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::bucket>("bucket"),
      field<&T::region_name>("region_name"),
      field<&T::aws_access_key_id>("aws_access_key_id"),
      driver_config::secret<&T::aws_secret_access_key>("_aws_secret_access_key"),
      field<&T::file_extension>("file_extension"),
      field<&T::model_output_paths>("model_output_paths"),
      field<&T::models>("models"),
      field<&T::encryption>("encryption").defaulted(),
  };
};
