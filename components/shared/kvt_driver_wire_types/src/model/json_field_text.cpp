// A wire field read from JSON text: the common form in one pass, anything else by the declared
// record reader (see Codec<wire::Field> in json.hpp).
#include "kvt_driver_wire_types/json.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kvt::json {

namespace {

using FieldTable = records::RecordTable<wire::Field>;

// The fields by their place in the declaration.
enum Member : int { kName, kDataType, kDescription, kMetadata, kConstraints };
static_assert(FieldTable::find("name") == kName && FieldTable::find("data_type") == kDataType &&
              FieldTable::find("description") == kDescription && FieldTable::find("metadata") == kMetadata &&
              FieldTable::find("constraints") == kConstraints && FieldTable::N == 5);
constexpr unsigned kRequired = 1U << kName | 1U << kDataType;

// A key with its closing quote as the text holds it, compared with the sixteen bytes after an
// opening quote in two word comparisons. Producers write the keys in declaration order, so the
// next key is tried in place before the text is scanned for its quote and looked up.
class QuotedKey {
 public:
  constexpr explicit QuotedKey(std::string_view key) {
    if (key.size() > 15) throw "a key compared in place has at most fifteen bytes";
    for (std::size_t i = 0; i <= key.size(); ++i) {
      const std::uint64_t byte = i < key.size() ? static_cast<unsigned char>(key[i]) : '"';
      (i < 8 ? word_[0] : word_[1]) |= byte << (8 * (i % 8));
      (i < 8 ? mask_[0] : mask_[1]) |= std::uint64_t{0xff} << (8 * (i % 8));
    }
    size_ = key.size() + 1;
  }
  // Whether `at` (sixteen readable bytes) starts with the key and its quote.
  [[nodiscard]] bool starts(const char* at) const {
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, at, 8);
    std::memcpy(&high, at + 8, 8);
    return (((low ^ word_[0]) & mask_[0]) | ((high ^ word_[1]) & mask_[1])) == 0;
  }
  [[nodiscard]] std::size_t size() const { return size_; }

 private:
  std::uint64_t word_[2] = {0, 0};
  std::uint64_t mask_[2] = {0, 0};
  std::size_t size_ = 0;
};

// Each member's key, in declaration order.
constexpr auto kQuotedKeys = []<std::size_t... I>(std::index_sequence<I...>) {
  return std::array<QuotedKey, FieldTable::N>{QuotedKey(FieldTable::names[I].name)...};
}(std::make_index_sequence<FieldTable::N>{});

// The member whose key follows the opening quote just taken, the quote after it taken too; -1 for
// a key of no member.
int take_key(TextReader& r, unsigned seen) {
  // The first member not read yet is the one producers write next.
  const int next = std::countr_one(seen);
  if (static_cast<std::size_t>(next) < kQuotedKeys.size() && std::endian::native == std::endian::little) {
    const QuotedKey& key = kQuotedKeys[static_cast<std::size_t>(next)];
    if (r.rest().size() >= 16 && key.starts(r.rest().data())) {
      r.advance(key.size());
      return next;
    }
  }
  auto text = r.parse_string();
  if (!text) return -1;
  return FieldTable::find(*text);
}

// A string value at the reader's byte `c` (after whitespace), into `out`.
bool text_value(TextReader& r, int c, std::string& out) {
  if (c != '"') return false;
  r.eat();
  auto text = r.parse_string();
  if (!text) return false;
  // Emptied and appended to: the plain copy, where assign takes the general replacement.
  out.clear();
  out.append(*text);
  return true;
}

// A plain type name as producers write it (short, in lower case), taken and set; otherwise the
// reader is left where it was, for the data type's reader.
bool plain_type(TextReader& r, int c, wire::DataType& out) {
  if (c != '"') return false;
  const std::size_t start = r.index();
  r.eat();
  std::string_view name;
  if (r.parse_short_string(name)) {
    if (auto kind = wire::plain_kind(name)) {
      out = wire::DataType::plain(*kind);
      return true;
    }
  }
  r.rewind(start);
  return false;
}

// Whether the value at `c` is null, then taken. Anything else, a broken literal too, is left where
// it stands for the member's own reader, which tells the error.
inline bool null_value(TextReader& r, int c) {
  if (c != 'n' || !r.rest().starts_with("null")) return false;
  r.advance(4);
  return true;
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
    const int member = take_key(r, seen);
    if (member < 0 || (seen >> member & 1U) != 0) return false;
    seen |= 1U << member;
    if (r.peek() == ':') {
      r.eat();  // right after the key, as producers write it
    } else if (!r.parse_colon()) {
      return false;
    }
    c = r.peek_ws();
    switch (member) {
      case kName:
        if (!text_value(r, c, field.name)) return false;
        break;
      case kDataType:
        if (!plain_type(r, c, field.data_type) && !json::read_into(r, field.data_type)) return false;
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
