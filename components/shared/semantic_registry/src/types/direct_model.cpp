/*
 * Reads one model from JSON text into a SemanticModel that may still hold an earlier one, reusing
 * its strings and list elements. Model, field and role readers nest through `object` and `list`,
 * which walk the structure and call back for each value, all on one shared TextReader. The answer
 * is only true or false: false covers faulty text and also forms not taken here, such as an array
 * in place of an object or a role whose tag is not its first key. After false the reader stands
 * where it stopped and the model is partly overwritten.
 */
#include "direct_model.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "semantic_registry/json_forms.hpp"

namespace kvt::semantic_registry::detail {

namespace {

using json::TextReader;
using RoleTable = records::UnionOf<Role>;
constexpr std::string_view kTag = RoleTable::tag;

class DirectModelReader {
 public:
  explicit DirectModelReader(TextReader& r) : r_(r) {}

  bool model(SemanticModel& m) {
    // A key the text leaves out must read as its default, so everything an earlier model left is
    // reset first. `fields` is not cleared, as its elements are used again; the resize at the end
    // settles its length.
    m.name.clear();
    m.primary_key.clear();
    m.description.clear();
    m.data_product.clear();
    m.table.clear();
    m.is_view = false;
    m.over.clear();
    std::size_t fields = 0;
    // Bit i is set once the key numbered i has been read: a set bit makes a repeated key fail, and
    // the final test uses the bits to find required keys.
    std::uint32_t seen = 0;
    bool ok = object([&](std::string_view key) {
      if (is<&SemanticModel::name>(key)) return once(seen, 0) && text(m.name);
      if (is<&SemanticModel::primary_key>(key)) return once(seen, 1) && text(m.primary_key);
      if (is<&SemanticModel::description>(key)) return once(seen, 2) && text(m.description);
      if (is<&SemanticModel::data_product>(key)) return once(seen, 3) && text(m.data_product);
      if (is<&SemanticModel::table>(key)) return once(seen, 4) && text(m.table);
      if (is<&SemanticModel::fields>(key)) return once(seen, 5) && list([&] { return field(next(m.fields, fields)); });
      if (is<&SemanticModel::is_view>(key)) return once(seen, 6) && boolean(m.is_view);
      if (is<&SemanticModel::over>(key)) return once(seen, 7) && text(m.over);
      return skip();
    });
    // Cuts off what an earlier, longer model left: with five fields held and two read, three go.
    // Without a `fields` key the count is 0 and the list ends empty.
    m.fields.resize(fields);
    // Bit 0 is `name`, the one key a model cannot do without.
    return ok && (seen & 1) != 0;
  }

 private:
  // Follows the same scheme as a model: reset, read, then trim the roles kept from before. Only
  // `column` is required.
  bool field(FieldDef& f) {
    f.column.clear();
    f.data_type.reset();
    std::size_t roles = 0;
    std::uint32_t seen = 0;
    bool ok = object([&](std::string_view key) {
      if (is<&FieldDef::column>(key)) return once(seen, 0) && text(f.column);
      if (is<&FieldDef::data_type>(key)) return once(seen, 1) && optional_text(f.data_type);
      if (is<&FieldDef::roles>(key)) return once(seen, 2) && list([&] { return role(next(f.roles, roles)); });
      return skip();
    });
    f.roles.resize(roles);
    return ok && (seen & 1) != 0;
  }

  // The tag has to be the first key, because it decides which variant, and so which member reader,
  // the later keys belong to. An empty object never sets `tagged` and fails.
  bool role(Role& role) {
    bool tagged = false;
    std::uint32_t seen = 0;
    bool ok = object([&](std::string_view key) {
      if (!tagged) {
        tagged = true;
        return key == kTag && role_kind(role);
      }
      // A second tag fails even for a kind whose other keys are all skipped.
      if (key == kTag) return false;
      if (auto* d = std::get_if<DimensionRole>(&role)) return dimension_member(key, *d, seen);
      if (auto* m = std::get_if<MetricRole>(&role)) return metric_member(key, *m, seen);
      if (auto* j = std::get_if<JoinRole>(&role)) return join_member(key, *j, seen);
      return skip();
    });
    if (!ok || !tagged) return false;
    // `agg` is numbered 1 in metric_member, so its bit is 2; `to_model` is numbered 0 in
    // join_member, so its bit is 1. These masks must follow any renumbering there.
    if (std::holds_alternative<MetricRole>(role)) return (seen & 2) != 0;  // `agg`
    if (std::holds_alternative<JoinRole>(role)) return (seen & 1) != 0;    // `to_model`
    return true;
  }

  bool dimension_member(std::string_view key, DimensionRole& d, std::uint32_t& seen) {
    if (is<&DimensionRole::name>(key)) return once(seen, 0) && optional_text(d.name);
    if (is<&DimensionRole::description>(key)) return once(seen, 1) && text(d.description);
    if (is<&DimensionRole::pii>(key)) return once(seen, 2) && boolean(d.pii);
    if (is<&DimensionRole::label_column>(key)) return once(seen, 3) && optional_text(d.label_column);
    if (is<&DimensionRole::data_type>(key)) return once(seen, 4) && optional_text(d.data_type);
    return skip();
  }

  bool metric_member(std::string_view key, MetricRole& m, std::uint32_t& seen) {
    if (is<&MetricRole::name>(key)) return once(seen, 0) && optional_text(m.name);
    if (is<&MetricRole::agg>(key)) return once(seen, 1) && token(m.agg);
    if (is<&MetricRole::description>(key)) return once(seen, 2) && text(m.description);
    if (is<&MetricRole::boolean>(key)) return once(seen, 3) && boolean(m.boolean);
    if (is<&MetricRole::extra_dimensions>(key)) return once(seen, 4) && texts(m.extra_dimensions);
    if (is<&MetricRole::of>(key)) return once(seen, 5) && column_ref(m.of);
    if (is<&MetricRole::column>(key)) return once(seen, 6) && optional_text(m.column);
    return skip();
  }

  bool join_member(std::string_view key, JoinRole& j, std::uint32_t& seen) {
    if (is<&JoinRole::to_model>(key)) return once(seen, 0) && text(j.to_model);
    if (is<&JoinRole::to_column>(key)) return once(seen, 1) && optional_text(j.to_column);
    if (is<&JoinRole::cardinality>(key)) return once(seen, 2) && token(j.cardinality);
    if (is<&JoinRole::to_data_product>(key)) return once(seen, 3) && optional_text(j.to_data_product);
    return skip();
  }

  // A null empties the reference. An object starts from a new, empty one and needs both keys: bits
  // 1 and 2 together make 3.
  bool column_ref(std::optional<ColumnRef>& out) {
    if (null()) return (out.reset(), true);
    ColumnRef& ref = out.emplace();
    std::uint32_t seen = 0;
    bool ok = object([&](std::string_view key) {
      if (is<&ColumnRef::model>(key)) return once(seen, 0) && text(ref.model);
      if (is<&ColumnRef::column>(key)) return once(seen, 1) && text(ref.column);
      return skip();
    });
    return ok && seen == 3;
  }

  // The tag: the variant it names, emplaced at its defaults.
  bool role_kind(Role& role) {
    std::string_view name;
    if (!string(name)) return false;
    const int declared = records::UnionTable<Role>::find(name);
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      // The fold stops at the first declared variant whose position matches, and that entry's
      // `index` picks the alternative to emplace. A name matching no position leaves the fold
      // false. Emplacing also discards the earlier role's values, so the member readers need no
      // reset.
      return ((declared == static_cast<int>(I) &&
               (role.emplace<std::remove_cvref_t<decltype(std::get<I>(RoleTable::variants))>::index>(), true)) ||
              ...);
    }(std::make_index_sequence<records::UnionTable<Role>::N>{});
  }

  // An enumeration given by its token.
  template <class E>
  bool token(E& out) {
    std::string_view name;
    if (!string(name)) return false;
    const auto& tokens = records::EnumOf<E>::tokens;
    auto at = std::find(tokens.begin(), tokens.end(), name);
    if (at == tokens.end()) return false;
    // The enumerator is the token's position, so the tokens must stand in the order of the
    // enumerators, counted from 0. A token given as an object has already failed at the string.
    out = static_cast<E>(at - tokens.begin());
    return true;
  }

  bool texts(std::vector<std::string>& out) {
    std::size_t n = 0;
    bool ok = list([&] { return text(next(out, n)); });
    out.resize(n);
    return ok;
  }

  // Element `n` of a list being read again, counted in: the one kept from an earlier read, or a
  // new one.
  template <class T>
  static T& next(std::vector<T>& items, std::size_t& n) {
    // With two elements held, the first two calls return those and the third appends one.
    // Appending may move the vector's storage, so a returned reference is good only until the next
    // call on the same list.
    return n < items.size() ? items[n++] : (++n, items.emplace_back());
  }

  // Scalars ------------------------------------------------------------------------------------

  bool string(std::string_view& out) {
    // Callers copy the view or look it up before they read on.
    if (r_.peek_ws() != '"') return false;
    r_.eat();
    auto s = r_.parse_string();
    if (!s) return false;
    out = *s;
    return true;
  }
  bool text(std::string& out) {
    std::string_view s;
    if (!string(s)) return false;
    out.assign(s);
    return true;
  }
  bool null() {
    if (r_.peek_ws() != 'n') return false;
    r_.eat();
    return r_.parse_ident("ull").has_value();
  }
  bool optional_text(std::optional<std::string>& out) {
    // The first letter decides: `n` can only begin null, and anything else has to be a string.
    if (r_.peek_ws() == 'n') return (out.reset(), null());
    return text(out ? *out : out.emplace());
  }
  bool boolean(bool& out) {
    int c = r_.peek_ws();
    if (c != 't' && c != 'f') return false;
    r_.eat();
    out = c == 't';
    return r_.parse_ident(out ? "rue" : "alse").has_value();
  }
  bool skip() { return r_.skip_value(true).has_value(); }

  // Whether `key` is the key, or an alias, that the record's table gives `Member`.
  template <auto Member>
  static bool is(std::string_view key) {
    // The names come from the record table at compile time, so a key or alias changed there is
    // followed here.
    static constexpr records::Names names = records::names_of<Member>();
    if (key == names.name) return true;
    for (std::size_t i = 0; i < names.alias_count; ++i) {
      if (key == names.aliases[i]) return true;
    }
    return false;
  }

  // A key's first occurrence.
  static bool once(std::uint32_t& seen, int i) {
    // Key 3, for example, has the bit 8. The numbers need to be distinct within one object and
    // below 32.
    const std::uint32_t bit = std::uint32_t{1} << i;
    if ((seen & bit) != 0) return false;
    seen |= bit;
    return true;
  }

  // Structure ----------------------------------------------------------------------------------

  // An object: `member(key)` reads the value after the colon.
  template <class Member>
  bool object(Member&& member) {
    if (r_.peek_ws() != '{' || !r_.enter()) return false;
    r_.eat();
    TextReader::Map map(r_);
    bool ok = [&] {
      for (;;) {
        std::string_view key;
        auto more = map.next_key(key);
        // One return serves two cases: a failed read gives false, while a good read that found no
        // further key gives true.
        if (!more || !*more) return more.has_value();
        if (!map.colon() || !member(key)) return false;
      }
    }();
    // Leaving comes before the result is looked at, so that each successful enter is paired on
    // failure as well.
    r_.leave();
    return ok && r_.end_map().has_value();
  }

  // A list: `element()` reads each element.
  template <class Element>
  bool list(Element&& element) {
    if (r_.peek_ws() != '[' || !r_.enter()) return false;
    r_.eat();
    TextReader::Seq seq(r_);
    bool ok = [&] {
      for (;;) {
        auto more = seq.next();
        if (!more || !*more) return more.has_value();
        // The callback has to consume exactly one element, since the next step expects a comma or
        // the closing bracket.
        if (!element()) return false;
      }
    }();
    r_.leave();
    return ok && r_.end_seq().has_value();
  }

  TextReader& r_;
};

}  // namespace

bool read_model_directly(json::TextReader& r, SemanticModel& model) { return DirectModelReader(r).model(model); }

}  // namespace kvt::semantic_registry::detail
