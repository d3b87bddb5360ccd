/*
 * Builds, copies, compares and measures wire data types, and maps texts to type kinds, duration
 * units and sampling methods. A kind is plain when kWireKinds has no row for it; that one test
 * feeds the name table behind plain_kind and the flags behind is_plain, both worked out at compile
 * time. A DataType pairs a kind with a payload, and the named constructors choose the payload that
 * fits the kind. Nested types sit inside the payload, so equality and depth recurse through it.
 */
#include "kvt_driver_wire_types/data_type.hpp"

#include <algorithm>

#include "kvt_driver_wire_types/data_type_kinds.hpp"
#include "kvt_driver_wire_types/model.hpp"
#include "records_declare/name_table.hpp"

namespace kvt::kvt_driver_wire_types {

namespace {

// The kinds the table of parameterised kinds leaves out.
constexpr bool without_payload(TypeKind kind) {
  for (const WireKind& parameterised : kWireKinds)
    if (parameterised.kind == kind) return false;
  return true;
}

// The plain names, looked up for every column that names its type: by a perfect hash of a name's
// length and words into a table of 128 slots, so that a lookup compares one slot. The hash's
// multiplier is searched for when the table is built, at compile time.
constexpr std::size_t kPlainCount = [] {
  // Used by the assertion below, which stops the build when a kind is added, or loses its
  // kWireKinds row, without the count being revised.
  std::size_t n = 0;
  for (std::size_t i = 0; i < kTypeKindCount; ++i) n += without_payload(static_cast<TypeKind>(i)) ? 1 : 0;
  return n;
}();

class PlainNames {
 public:
  constexpr PlainNames() {
    // Tries multipliers until fill() places the names without a clash. There is no other exit, so
    // two equal names would keep the build from finishing the search. The `| 1` keeps the
    // multiplier odd: multiplying by an odd number modulo 2^64 is one-to-one, so distinct mixed
    // values stay distinct before the shift.
    for (std::uint64_t candidate = 0x9E3779B97F4A7C15ULL;; candidate += 0x2545F4914F6CDD1DULL) {
      multiplier_ = candidate | 1;
      if (fill()) return;
    }
  }

  [[nodiscard]] std::optional<TypeKind> find(std::string_view name) const {
    if (name.size() > 16) return std::nullopt;  // longer than any plain name
    const records::NameWords words = records::NameWords::of(name);
    const Slot& slot = slots_[slot_of(words, name.size())];
    // Up to sixteen bytes, the length and the words decide equality.
    if (slot.size == name.size() && slot.kind >= 0 && slot.words == words) return static_cast<TypeKind>(slot.kind);
    return std::nullopt;
  }

 private:
  static constexpr std::size_t kSlots = 128;
  struct Slot {
    records::NameWords words;
    std::size_t size = 0;
    // Negative marks an empty slot. An empty name has the same size, 0, as an unfilled slot, so
    // find() needs this to turn it down.
    int kind = -1;
  };

  [[nodiscard]] constexpr std::size_t slot_of(const records::NameWords& words, std::size_t size) const {
    // Shifting 64 bits right by 57 leaves the top 7, a number from 0 to 127, which is exactly the
    // range of kSlots. The two constants must change together.
    return static_cast<std::size_t>(((words.head ^ (words.tail * 31) ^ size) * multiplier_) >> 57);
  }
  // Places every plain name; false at the first two that share a slot.
  constexpr bool fill() {
    // Drops what a failed attempt placed; leftovers would clash with the next multiplier's names.
    slots_ = {};
    for (std::size_t i = 0; i < kTypeKindCount; ++i) {
      if (!without_payload(static_cast<TypeKind>(i))) continue;
      const std::string_view name = kTypeKindNames[i];
      // Reached during constant evaluation, so a name that is too long stops the build instead of
      // throwing at run time.
      if (name.size() > 16) throw "plain names are compared by their words: at most sixteen bytes";
      const records::NameWords words = records::NameWords::of(name);
      Slot& slot = slots_[slot_of(words, name.size())];
      if (slot.kind >= 0) return false;
      slot = {words, name.size(), static_cast<int>(i)};
    }
    return true;
  }

  std::uint64_t multiplier_ = 0;
  std::array<Slot, kSlots> slots_{};
};

constexpr PlainNames kPlainNames;
static_assert(kPlainCount == 28);

}  // namespace

// Matches exactly, letter case included. The position in the table becomes the enumerator, so the
// texts must stay in the order of DurationUnit.
std::optional<DurationUnit> duration_unit_from_text(std::string_view text) {
  for (size_t i = 0; i < kDurationUnitTexts.size(); ++i)
    if (kDurationUnitTexts[i] == text) return static_cast<DurationUnit>(i);
  return std::nullopt;
}

bool is_plain(TypeKind kind) {
  static constexpr std::array<bool, kTypeKindCount> kPlain = [] {
    std::array<bool, kTypeKindCount> plain{};
    for (std::size_t i = 0; i < kTypeKindCount; ++i) plain[i] = without_payload(static_cast<TypeKind>(i));
    return plain;
  }();
  return kPlain[static_cast<std::size_t>(kind)];
}

std::optional<TypeKind> plain_kind(std::string_view name) { return kPlainNames.find(name); }

// The special members are defined here because Field holds a DataType by value and is complete
// only once model.hpp is included.
DataType::DataType(TypeKind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}
DataType::DataType() : kind_(TypeKind::Bool) {}
DataType::DataType(const DataType&) = default;
DataType::DataType(DataType&&) noexcept = default;
DataType& DataType::operator=(const DataType&) = default;
DataType& DataType::operator=(DataType&& other) noexcept {
  kind_ = other.kind_;
  // Readers set a plain type (no payload) over the placeholder for nearly every column: that needs
  // no visit of the payload's alternatives.
  if (payload_.index() == 0 && other.payload_.index() == 0) return *this;
  // Reached when either side has a payload, so a plain type assigned over a struct still discards
  // the old fields.
  payload_ = std::move(other.payload_);
  return *this;
}
DataType::~DataType() = default;

DataType DataType::plain(TypeKind kind) { return DataType(kind, std::monostate{}); }
DataType DataType::fixed_binary(std::int32_t length) { return DataType(TypeKind::FixedBinary, FixedBinary{length}); }
DataType DataType::timestamp(DurationUnit unit, std::optional<std::string> timezone) {
  return DataType(TypeKind::Timestamp, Timestamp{unit, std::move(timezone)});
}
DataType DataType::decimal128(std::uint8_t precision, std::uint8_t scale) {
  return DataType(TypeKind::Decimal128, Decimal128{precision, scale});
}
// The length is 0 because these list kinds have none; of_parts fills in the same value, so both
// routes give the same payload.
DataType DataType::list_of(TypeKind kind, Field value) { return DataType(kind, ListOf{std::move(value), 0}); }
DataType DataType::fixed_list(Field value, std::int32_t length) {
  return DataType(TypeKind::FixedList, ListOf{std::move(value), length});
}
DataType DataType::with_unit(TypeKind kind, DurationUnit unit) { return DataType(kind, Unit{unit}); }
DataType DataType::dictionary(DataType key, DataType value) {
  return DataType(TypeKind::Dictionary, Dictionary{std::move(key), std::move(value)});
}
DataType DataType::map(Field key, Field value) { return DataType(TypeKind::Map, Map{std::move(key), std::move(value)}); }
DataType DataType::struct_of(std::vector<Field> fields) { return DataType(TypeKind::Struct, Struct{std::move(fields)}); }
DataType DataType::vector_embeddings(std::uint64_t dimensions) {
  return DataType(TypeKind::VectorEmbeddings, VectorEmbeddings{dimensions});
}

bool operator==(const DataType::Struct& a, const DataType::Struct& b) { return a.fields == b.fields; }

// The kind has to be compared too, since several kinds share a payload: Time32 and Duration both
// hold a Unit, and all plain kinds hold nothing.
bool operator==(const DataType& a, const DataType& b) { return a.kind_ == b.kind_ && a.payload_ == b.payload_; }

// Counts levels, this type included: a plain type or an empty struct is 1, and a list of structs
// with one plain field is 3 (field 1, struct 2, list 3). The deepest branch decides.
size_t DataType::depth() const {
  size_t inner = 0;
  if (const auto* list = std::get_if<ListOf>(&payload_)) {
    inner = list->value->data_type.depth();
  } else if (const auto* dict = std::get_if<Dictionary>(&payload_)) {
    inner = std::max(dict->key->depth(), dict->value->depth());
  } else if (const auto* map = std::get_if<Map>(&payload_)) {
    inner = std::max(map->key->data_type.depth(), map->value->data_type.depth());
  } else if (const auto* st = std::get_if<Struct>(&payload_)) {
    for (const Field& f : st->fields) inner = std::max(inner, f.data_type.depth());
  }
  return inner + 1;
}

std::optional<SamplingMethod> sampling_method_from_text(std::string_view text) {
  for (size_t i = 0; i < kSamplingMethodTexts.size(); ++i)
    if (kSamplingMethodTexts[i] == text) return static_cast<SamplingMethod>(i);
  return std::nullopt;
}

}  // namespace kvt::kvt_driver_wire_types
