#pragma once
// The kinds of JSON value. The first byte of every value holds its kind, and so does the first byte
// of the string, array and object a value holds in place: a value of kind String is laid out as a
// `String`, one of kind Array as an `Array`, so that a value can hand out a pointer to its text or
// container without a second copy of it.
#include <cstdint>

namespace kvt::json {

enum class ValueKind : std::uint8_t { Null, Bool, U64, I64, F64, String, Array, Object };

}  // namespace kvt::json
