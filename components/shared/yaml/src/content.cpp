#include "yaml/content.hpp"

namespace kvt::yaml {

decode::Found found_of(const Content& c) {
  using decode::Found;
  switch (c.kind()) {
    case Content::Kind::Unit: return Found::of(Found::Kind::Unit);
    case Content::Kind::None: return Found::of(Found::Kind::Option);
    case Content::Kind::Bool: return Found::boolean(c.boolean());
    case Content::Kind::U64: return Found::unsigned_integer(c.u64());
    case Content::Kind::I64: return Found::signed_integer(c.i64());
    case Content::Kind::F64: return Found::floating(c.f64());
    case Content::Kind::String: return Found::str(c.text());
    case Content::Kind::Bytes: return Found::of(Found::Kind::Bytes);
    case Content::Kind::Seq: return Found::of(Found::Kind::Seq);
    case Content::Kind::Map: return Found::of(Found::Kind::Map);
  }
  return Found::of(Found::Kind::Unit);
}

}  // namespace kvt::yaml
