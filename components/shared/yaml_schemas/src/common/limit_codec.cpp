#include "yaml_schemas/common/limit.hpp"

namespace kvt::yaml_schemas {

yaml::Error zero_limit() {
  return yaml::Error::message(decode::invalid_value(decode::Found::unsigned_integer(0), kNonzeroU64));
}

}  // namespace kvt::yaml_schemas

namespace kvt::records {

using yaml_schemas::kNonzeroU64;
using yaml_schemas::Limit;

yaml::Result<Limit> Schema<Limit>::read(yaml::Cursor& c) {
  return c.scalar(kNonzeroU64, [](const yaml::Resolved& r, const yaml::Event&) -> yaml::Result<Limit> {
    if (r.kind != yaml::Resolved::Kind::U64) return yaml::fail(yaml::Cursor::invalid_type(r, kNonzeroU64));
    if (auto l = Limit::of(r.u)) return *l;
    return yaml::fail(yaml_schemas::zero_limit());
  });
}

yaml::Result<Limit> Schema<Limit>::read_buffered(const yaml::Content& c) {
  if (c.kind() == yaml::Content::Kind::U64) {
    if (auto l = Limit::of(c.u64())) return *l;
    return yaml::fail(yaml_schemas::zero_limit());
  }
  return content_invalid_type(c, kNonzeroU64);
}

}  // namespace kvt::records
