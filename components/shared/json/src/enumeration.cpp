/*
 * Reads a unit, written as null, from JSON text or from a parsed tree.
 */
#include "json/enumeration.hpp"

#include "result/try.hpp"

namespace kvt::json::detail {

Status read_unit(TextReader& r) {
  KVT_TRY_ASSIGN(c, start_of_value(r));
  if (c != 'n') return fail(r.invalid_type("unit"));
  r.eat();
  return r.parse_ident("ull");
}

Status tree_unit(const Value& v, Tree mode) {
  if (v.is_null()) return {};
  // Only a buffered tree may also give a unit as an empty object; one with members fails.
  if (const Object* o = v.as_object(); o != nullptr && o->empty() && is_buffered(mode)) return {};
  return fail(invalid_type_error(found(v, mode), "unit"));
}

}  // namespace kvt::json::detail
