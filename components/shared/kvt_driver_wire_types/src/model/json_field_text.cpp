// A wire field read from JSON text: the common form in one pass, anything else by the declared
// record reader (see Codec<wire::Field> in json.hpp).
#include "kvt_driver_wire_types/json.hpp"

namespace kvt::json {

namespace {

using FieldTable = records::RecordTable<wire::Field>;

// The fields by their place in the declaration.
enum Member : int { kName, kDataType, kDescription, kMetadata, kConstraints };
static_assert(FieldTable::find("name") == kName && FieldTable::find("data_type") == kDataType &&
              FieldTable::find("description") == kDescription && FieldTable::find("metadata") == kMetadata &&
              FieldTable::find("constraints") == kConstraints && FieldTable::N == 5);
constexpr unsigned kRequired = 1U << kName | 1U << kDataType;

// A string value at the reader's byte `c` (after whitespace), into `out`.
bool text_value(TextReader& r, int c, std::string& out) {
  if (c != '"') return false;
  r.eat();
  auto text = r.parse_string();
  if (!text) return false;
  out.assign(*text);
  return true;
}

// Whether the value at `c` is null, taken whole.
bool null_value(TextReader& r, int c) {
  if (c != 'n') return false;
  r.eat();
  return r.parse_ident("ull").has_value();
}

// The members of a field object whose '{' was taken, up to and with its '}'. False where the
// declared reader must take over (the reader then stands anywhere inside the object).
bool read_members(TextReader& r, wire::Field& field) {
  unsigned seen = 0;
  int c = r.peek_ws();
  if (c == '}') return false;  // no name: the declared reader tells which field is missing
  for (;;) {
    if (c != '"') return false;
    r.eat();
    auto key = r.parse_string();
    if (!key) return false;
    const int member = FieldTable::find(*key);
    if (member < 0 || (seen >> member & 1U) != 0) return false;
    seen |= 1U << member;
    if (!r.parse_colon()) return false;
    c = r.peek_ws();
    switch (member) {
      case kName:
        if (!text_value(r, c, field.name)) return false;
        break;
      case kDataType:
        if (!json::read_into(r, field.data_type)) return false;
        break;
      case kDescription:
        if (null_value(r, c)) break;  // a new field has none
        if (!text_value(r, c, field.description.emplace())) return false;
        break;
      case kMetadata:
        if (null_value(r, c)) break;
        if (!json::read_into(r, field.metadata)) return false;
        break;
      default:  // kConstraints
        if (null_value(r, c)) break;
        if (!json::read_into(r, field.constraints)) return false;
        break;
    }
    c = r.peek_ws();
    if (c == '}') {
      r.eat();
      return (seen & kRequired) == kRequired;
    }
    if (c != ',') return false;
    r.eat();
    c = r.peek_ws();
  }
}

}  // namespace

Status Codec<wire::Field>::read_into(TextReader& r, wire::Field& field) {
  const std::size_t start = r.index();
  if (r.peek_ws() == '{' && r.enter()) {
    r.eat();
    const bool read = read_members(r, field);
    r.leave();
    if (read) return {};
  }
  r.rewind(start);
  field = wire::Field{};
  return RecordCodec<wire::Field>::read_into(r, field);
}

}  // namespace kvt::json
