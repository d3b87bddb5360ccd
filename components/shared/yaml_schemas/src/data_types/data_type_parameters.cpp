// The codecs of the data-type bodies' own values: the integer parameters, read by the data-type
// rules rather than the core schema's, and a struct's field list.
#include "yaml_schemas/data_types/data_type_schema.hpp"

#include <limits>

#include "decode/messages.hpp"
#include "result/try.hpp"

namespace kvt::yaml_schemas {

namespace {

using decode::Found;

// An unsigned integer: a plain scalar (whatever its tag), or a literal block tagged !!int, in
// decimal, 0x, 0o or 0b form with an optional "+", up to `max`. Anything else is described as the
// core schema reads it.
yaml::Result<std::uint64_t> read_unsigned(yaml::Cursor& cursor, std::string_view expected, std::uint64_t max) {
  return cursor.node([&](const yaml::Event& e, yaml::Cursor& c) -> yaml::Result<std::uint64_t> {
    if (e.kind == yaml::EventKind::Scalar) {
      bool numeric = e.style == yaml::ScalarStyle::Plain ||
                     (e.style == yaml::ScalarStyle::Literal && c.document().tag(e) == yaml::kTagInt);
      if (numeric) {
        if (auto v = yaml::parse_unsigned(c.text(e))) {
          if (*v > max) return yaml::fail_message(decode::invalid_value(Found::unsigned_integer(*v), expected));
          return *v;
        }
      }
    }
    return yaml::fail(yaml::invalid_type_of(c.document(), e, expected));
  });
}

}  // namespace

yaml::Result<std::uint64_t> UsizeParameter::read(yaml::Cursor& c) {
  return read_unsigned(c, "usize", std::numeric_limits<std::uint64_t>::max());
}

yaml::Result<std::uint8_t> U8Parameter::read(yaml::Cursor& c) {
  KVT_TRY_ASSIGN(v, read_unsigned(c, "u8", std::numeric_limits<std::uint8_t>::max()));
  return static_cast<std::uint8_t>(v);
}

}  // namespace kvt::yaml_schemas
