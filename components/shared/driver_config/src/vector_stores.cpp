#include "driver_config/vector_stores.hpp"

namespace kvt::driver_config {

AzureVectorSearchBase AzureVectorSearchBase::redacted() const { return {index, client_id, "********"}; }

json::Result<AzureVectorSearchBase> azure_vector_search_config(json::Value data) {
  KVT_TRY_ASSIGN(read, json::from_value<AzureVectorSearchBase>(data));
  return read.redacted();
}

}  // namespace kvt::driver_config
