#include "driver_config/s3.hpp"

namespace kvt::json {

Result<driver_config::ServerSideEncryption> Codec<driver_config::ServerSideEncryption>::read(const Value& v, Tree) {
  if (const Object* object = v.as_object()) {
    auto kms = RecordCodec<driver_config::AwsKmsDsse>::from_members(*object, Tree::buffered);
    if (kms) return driver_config::ServerSideEncryption(std::move(*kms));
  }
  return fail(Error::data(decode::no_untagged_variant("ServerSideEncryption")));
}

}  // namespace kvt::json
