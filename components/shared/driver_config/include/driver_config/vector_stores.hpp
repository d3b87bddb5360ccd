#pragma once
// Vector stores: a Pinecone output and an Azure vector search index. Both are flat records of
// required texts.
#include <string>

#include "driver_config/lib/secret.hpp"
#include "driver_config/lib/shapes.hpp"

namespace kvt::driver_config {

struct PineconeBase {
  std::string index;
  std::string name_space;
  std::string region_name;
  std::string api_key;
};

struct AzureVectorSearchBase {
  std::string index;
  std::string client_id;
  std::string client_secret;

  // A copy whose client secret is the fixed mask, whatever was read.
  [[nodiscard]] AzureVectorSearchBase redacted() const;
};

// The Azure configuration never returns the secret it read.
json::Result<AzureVectorSearchBase> azure_vector_search_config(json::Value data);

}  // namespace kvt::driver_config

template <>
struct kvt::records::RecordOf<kvt::driver_config::PineconeBase> {
  using T = kvt::driver_config::PineconeBase;
  static constexpr std::string_view name = "PineconeBase";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::index>("index"),
      field<&T::name_space>("namespace"),
      field<&T::region_name>("region_name"),
      driver_config::secret<&T::api_key>("_pinecone_secret_api_key"),
  };
};

template <>
struct kvt::records::RecordOf<kvt::driver_config::AzureVectorSearchBase> {
  using T = kvt::driver_config::AzureVectorSearchBase;
  static constexpr std::string_view name = "AzureVectorSearchBase";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::index>("index"),
      field<&T::client_id>("client_id"),
      driver_config::secret<&T::client_secret>("_client_secret"),
  };
};
