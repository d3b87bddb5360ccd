// The parts of a parameterised data type: the one place that knows which payload keeps which part.
#include "kvt_driver_wire_types/data_type_kinds.hpp"

#include "result/overloaded.hpp"

namespace kvt::kvt_driver_wire_types {

namespace {

// The inverse of kWireKinds: for each kind, the number of its row, or -1 for a plain kind.
constexpr std::array<std::int8_t, kTypeKindCount> kWireKindIndex = [] {
  std::array<std::int8_t, kTypeKindCount> index{};
  index.fill(-1);
  for (std::size_t i = 0; i < kWireKinds.size(); ++i) index[static_cast<std::size_t>(kWireKinds[i].kind)] = static_cast<std::int8_t>(i);
  return index;
}();

}  // namespace

// The kind must be a parameterised one; a plain kind has index -1 and therefore no row to refer
// to.
const WireKind& wire_kind(TypeKind kind) { return kWireKinds[static_cast<std::size_t>(kWireKindIndex[static_cast<std::size_t>(kind)])]; }

// Takes from `parts` what the kind uses and ignores the rest, moving strings, fields and types
// out, so the caller should not read them afterwards. Nothing is checked here: a part that was not
// filled in goes into the type with its default.
DataType DataType::of_parts(TypeKind kind, KindParts&& parts) {
  switch (kind) {
    case TypeKind::FixedBinary: return DataType(kind, FixedBinary{parts.length});
    case TypeKind::Timestamp: return DataType(kind, Timestamp{parts.unit, std::move(parts.timezone)});
    case TypeKind::Decimal128: return DataType(kind, Decimal128{parts.precision, parts.scale});
    // These four share one payload and differ by kind alone. Any length in `parts` is dropped in
    // favour of 0; FixedList below keeps it.
    case TypeKind::List:
    case TypeKind::LargeList:
    case TypeKind::ListView:
    case TypeKind::LargeListView: return DataType(kind, ListOf{std::move(parts.value_field), 0});
    case TypeKind::FixedList: return DataType(kind, ListOf{std::move(parts.value_field), parts.length});
    case TypeKind::Time32:
    case TypeKind::Time64:
    case TypeKind::Duration: return DataType(kind, Unit{parts.unit});
    case TypeKind::Dictionary: return DataType(kind, Dictionary{std::move(parts.key_type), std::move(parts.value_type)});
    case TypeKind::Map: return DataType(kind, Map{std::move(parts.key_field), std::move(parts.value_field)});
    case TypeKind::Struct: return DataType(kind, Struct{std::move(parts.fields)});
    case TypeKind::VectorEmbeddings: return DataType(kind, VectorEmbeddings{parts.dimensions});
    // A parameterised kind without a case of its own would end up here and lose its parts, so a
    // new one needs a case above.
    default: return plain(kind);
  }
}

// The reverse of of_parts, without copying strings, fields or nested types: the view points into
// `type` and is valid while that object lives unchanged. Parts the payload lacks keep the view's
// defaults.
PartsView parts_of(const DataType& type) {
  using T = DataType;
  PartsView view;
  std::visit(result::Overloaded{
                 [](const std::monostate&) {},
                 [&](const T::FixedBinary& p) { view.length = p.length; },
                 [&](const T::Timestamp& p) {
                   view.unit = p.unit;
                   // Null stands for an absent time zone, which keeps it distinct from one that is
                   // present but empty.
                   view.timezone = p.timezone ? &*p.timezone : nullptr;
                 },
                 [&](const T::Decimal128& p) {
                   view.precision = p.precision;
                   view.scale = p.scale;
                 },
                 [&](const T::ListOf& p) {
                   view.value_field = &*p.value;
                   // Set for the other list kinds as well, where it is 0; the kind tells whether
                   // the length means anything.
                   view.length = p.length;
                 },
                 [&](const T::Unit& p) { view.unit = p.unit; },
                 [&](const T::Dictionary& p) {
                   view.key_type = &*p.key;
                   view.value_type = &*p.value;
                 },
                 [&](const T::Map& p) {
                   view.key_field = &*p.key;
                   view.value_field = &*p.value;
                 },
                 [&](const T::Struct& p) { view.fields = &p.fields; },
                 [&](const T::VectorEmbeddings& p) { view.dimensions = p.dimensions; },
             },
             type.payload());
  return view;
}

}  // namespace kvt::kvt_driver_wire_types
