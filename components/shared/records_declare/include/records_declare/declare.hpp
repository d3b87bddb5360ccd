#pragma once
// The one vocabulary in which every record, enumeration and union of the project is declared. It
// is pure declaration: no reader, writer, Python or document header is involved, so that each
// codec (the YAML readers and emitter, the Python-value reader and dict builder, the JSON text,
// tree and buffered readers and writers) implements the same table its own way. The guide is
// components/shared/records/README.md.
//
//   template <> struct kvt::records::RecordOf<Sampling> {
//     static constexpr std::string_view name = "Sampling";          // "struct Sampling"
//     static constexpr UnknownKeys unknown = UnknownKeys::skip;     // stated on every record
//     static constexpr auto fields = std::tuple{
//         field<&Sampling::limit>("limit"),                          // std::optional: optional
//         field<&Sampling::method>("method").alias("kind"),          // anything else: required
//     };
//   };
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "box/optional_box.hpp"
#include "records_declare/name_table.hpp"

namespace kvt::records {

// What a record does with a key it does not know: refuse it ("unknown field `k`, expected ..."),
// skip its value, or collect the entry into the record's flattened field. No default: every
// record states its policy, because a wrong guess either breaks newer producers or hides typos.
enum class UnknownKeys : std::uint8_t { refuse, skip, collect };

// What an absent key means. `required`: "missing field `k`". `optional`: the member keeps its
// value (an empty std::optional), but a positional (sequence) form must still give it.
// `defaulted`: the member's default (or default_to's value), also when a positional form ends
// early. A null that is given is read by the member's codec: a std::optional reads it as empty,
// other types refuse it ("invalid type: null, ...").
enum class Presence : std::uint8_t { required, optional, defaulted };

// When a field is written: always (an empty std::optional as null), skip_if_absent (an empty
// std::optional is left out), skip_if_empty (an empty text, list or map, or false, is left out),
// never.
enum class Write : std::uint8_t { always, skip_if_absent, skip_if_empty, never };

template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;
template <class T>
inline constexpr bool is_optional_v<OptionalBox<T>> = true;

// Equality of short texts without a library call: keys and names are a few bytes long.
constexpr bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

inline constexpr std::size_t kMaxAliases = 3;

// A key or variant name and the other names under which it is read (never written).
struct Names {
  std::string_view name;
  std::array<std::string_view, kMaxAliases> aliases{};
  std::size_t alias_count = 0;

  [[nodiscard]] constexpr bool matches(std::string_view text) const {
    if (same_text(text, name)) return true;
    for (std::size_t i = 0; i < alias_count; ++i) {
      if (same_text(text, aliases[i])) return true;
    }
    return false;
  }
  [[nodiscard]] constexpr std::size_t count() const { return 1 + alias_count; }
  // The name and its aliases, sorted: the order in which "expected ..." lists give them.
  [[nodiscard]] constexpr std::array<std::string_view, kMaxAliases + 1> sorted() const {
    std::array<std::string_view, kMaxAliases + 1> out{};
    out[0] = name;
    for (std::size_t i = 0; i < alias_count; ++i) out[i + 1] = aliases[i];
    std::sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count()));
    return out;
  }
};

// The codec each framework uses for the member's type (records::Schema<M>, json::Codec<M>).
struct DefaultCodec {};

template <class M>
struct MemberPointer;
template <class C, class F>
struct MemberPointer<F C::*> {
  using Class = C;
  using Type = F;
};

// How a record's Python class shows one of its fields, where the class takes its constructor
// parameters and properties from the record (records/python_class.hpp reads these; they are plain
// data here, so that a table needs no Python header).
struct PythonFieldOptions {
  std::string_view name;             // the Python name; empty: the key in snake_case
  std::string_view default_text;     // what the text signature shows after '=' ("" for none)
  bool none_keeps_default = false;   // None leaves the member's default instead of being converted
  bool read_only = false;            // the property has no setter
  std::string_view doc;              // the property's doc; none unless given ("" stays "")
};

// One field: a member, its key (and aliases), what absence means, when it is written, and
// optionally the codec that reads and writes it instead of the member type's own.
template <auto Member, class Codec = DefaultCodec>
struct FieldDecl {
  using Class = typename MemberPointer<decltype(Member)>::Class;
  using Type = typename MemberPointer<decltype(Member)>::Type;
  using codec = Codec;
  static constexpr auto member = Member;

  Names names;
  bool flattened = false;  // takes the collected entries instead of a key of its own
  Presence presence = is_optional_v<Type> ? Presence::optional : Presence::required;
  Write write = is_optional_v<Type> ? Write::skip_if_absent : Write::always;
  Type (*make_default)() = nullptr;

  [[nodiscard]] constexpr std::string_view key() const { return names.name; }

  [[nodiscard]] constexpr FieldDecl alias(std::string_view other) const {
    FieldDecl f = *this;
    f.names.aliases[f.names.alias_count++] = other;
    return f;
  }
  [[nodiscard]] constexpr FieldDecl required() const { return with_presence(Presence::required); }
  [[nodiscard]] constexpr FieldDecl optional() const { return with_presence(Presence::optional); }
  [[nodiscard]] constexpr FieldDecl defaulted() const { return with_presence(Presence::defaulted); }
  template <Type (*Make)()>
  [[nodiscard]] constexpr FieldDecl default_to() const {
    FieldDecl f = with_presence(Presence::defaulted);
    f.make_default = Make;
    return f;
  }
  [[nodiscard]] constexpr FieldDecl always_written() const { return with_write(Write::always); }
  [[nodiscard]] constexpr FieldDecl skip_if_absent() const { return with_write(Write::skip_if_absent); }
  [[nodiscard]] constexpr FieldDecl skip_if_empty() const { return with_write(Write::skip_if_empty); }
  [[nodiscard]] constexpr FieldDecl never_written() const { return with_write(Write::never); }

  // The Python class's view of the field (see PythonFieldOptions).
  PythonFieldOptions python;

  [[nodiscard]] constexpr FieldDecl py_name(std::string_view name) const {
    FieldDecl f = *this;
    f.python.name = name;
    return f;
  }
  // Optional in the constructor's signature ("name=None"): when not given, the member keeps its
  // default; a None given is converted (a std::optional reads it as empty).
  [[nodiscard]] constexpr FieldDecl default_none() const { return defaults_to("None"); }
  [[nodiscard]] constexpr FieldDecl defaults_to(std::string_view text) const {
    FieldDecl f = *this;
    f.python.default_text = text;
    return f;
  }
  // A None given to the constructor leaves the member's default (where the type would refuse it).
  [[nodiscard]] constexpr FieldDecl none_is_default() const {
    FieldDecl f = *this;
    f.python.none_keeps_default = true;
    return f;
  }
  [[nodiscard]] constexpr FieldDecl read_only() const {
    FieldDecl f = *this;
    f.python.read_only = true;
    return f;
  }
  [[nodiscard]] constexpr FieldDecl documented(std::string_view text) const {
    FieldDecl f = *this;
    f.python.doc = text;
    return f;
  }

  // Whether the member is written for this value.
  [[nodiscard]] constexpr bool written(const Type& v) const {
    switch (write) {
      case Write::always: return true;
      case Write::skip_if_absent:
        if constexpr (requires { v.has_value(); }) return v.has_value();
        return true;
      case Write::skip_if_empty:
        if constexpr (std::is_same_v<Type, bool>) return v;
        if constexpr (requires { v.empty(); }) return !v.empty();
        return true;
      case Write::never: return false;
    }
    return true;
  }

 private:
  constexpr FieldDecl with_presence(Presence p) const {
    FieldDecl f = *this;
    f.presence = p;
    return f;
  }
  constexpr FieldDecl with_write(Write w) const {
    FieldDecl f = *this;
    f.write = w;
    return f;
  }
};

template <auto Member, class Codec = DefaultCodec>
constexpr auto field(std::string_view key) {
  FieldDecl<Member, Codec> f;
  f.names.name = key;
  return f;
}

// The same with the codec named first in the spelling: field_via<&T::m, Codec>("key").
template <auto Member, class Codec>
constexpr auto field_via(std::string_view key) {
  return field<Member, Codec>(key);
}

// The member that takes every entry whose key the record does not know (with
// UnknownKeys::collect); written inline, in its place, entry by entry.
template <auto Member, class Codec = DefaultCodec>
constexpr auto flatten() {
  FieldDecl<Member, Codec> f;
  f.flattened = true;
  f.presence = Presence::defaulted;
  f.write = Write::always;
  return f;
}

// A record's table: `name` (or a whole `expecting` text), `unknown`, `fields`.
template <class T>
struct RecordOf;

template <class T>
concept Record = requires { RecordOf<T>::fields; };

// What every codec derives from a record's table.
template <class T>
struct RecordTable {
  using R = RecordOf<T>;
  static_assert(requires { R::unknown; },
                "state the record's unknown-key policy: static constexpr UnknownKeys unknown = ...;");
  static_assert(requires { R::name; } || requires { R::expecting; },
                "give the record a name (\"struct Name\") or an expecting text");

  static constexpr UnknownKeys unknown = R::unknown;
  static constexpr std::size_t N = std::tuple_size_v<std::remove_cvref_t<decltype(R::fields)>>;

  static constexpr std::array<Names, N> names = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Names, N>{std::get<I>(R::fields).names...};
  }(std::make_index_sequence<N>{});
  static constexpr std::array<bool, N> flattened = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<bool, N>{std::get<I>(R::fields).flattened...};
  }(std::make_index_sequence<N>{});
  static constexpr std::array<Presence, N> presence = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Presence, N>{std::get<I>(R::fields).presence...};
  }(std::make_index_sequence<N>{});

  static constexpr int flattened_index = [] {
    int found = -1;
    for (std::size_t i = 0; i < N; ++i) {
      if (flattened[i]) found = static_cast<int>(i);
    }
    return found;
  }();
  static_assert((flattened_index >= 0) == (unknown == UnknownKeys::collect),
                "a record collects unknown keys exactly when it has a flattened field");

  // The names an "expected ..." list gives: each keyed field's name and aliases, in field order,
  // a field's own names sorted.
  static constexpr std::size_t expected_count = [] {
    std::size_t n = 0;
    for (std::size_t i = 0; i < N; ++i) n += flattened[i] ? 0 : names[i].count();
    return n;
  }();
  static constexpr std::array<std::string_view, expected_count> expected = [] {
    std::array<std::string_view, expected_count> out{};
    std::size_t j = 0;
    for (std::size_t i = 0; i < N; ++i) {
      if (flattened[i]) continue;
      auto sorted = names[i].sorted();
      for (std::size_t k = 0; k < names[i].count(); ++k) out[j++] = sorted[k];
    }
    return out;
  }();

  // Whether every key can be written between quotes as it is (no control character, quote or
  // backslash), so that writers may skip escaping.
  static constexpr bool keys_are_plain = [] {
    for (const Names& n : names) {
      for (char c : n.name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') return false;
      }
    }
    return true;
  }();

  // Each keyed field's name and aliases, in field order, with the field's index.
  static constexpr NameTable<expected_count> key_table = [] {
    std::array<std::string_view, expected_count> keys{};
    std::array<int, expected_count> fields{};
    std::size_t j = 0;
    for (std::size_t i = 0; i < N; ++i) {
      if (flattened[i]) continue;
      keys[j] = names[i].name;
      fields[j++] = static_cast<int>(i);
      for (std::size_t k = 0; k < names[i].alias_count; ++k) {
        keys[j] = names[i].aliases[k];
        fields[j++] = static_cast<int>(i);
      }
    }
    return NameTable<expected_count>(keys, fields);
  }();

  // The field whose key or alias is `key`, or -1.
  static constexpr int find(std::string_view key) { return key_table.find(key); }

  // "struct X", unless the table gives its own expectation text.
  static std::string_view expecting() {
    if constexpr (requires { R::expecting; }) {
      return R::expecting;
    } else {
      static const std::string text = "struct " + std::string(R::name);
      return text;
    }
  }

  // Calls f(field) for each field in declaration order.
  template <class F>
  static constexpr void each(F&& f) {
    std::apply([&](const auto&... fs) { (f(fs), ...); }, R::fields);
  }
  // Stops at the first field for which f returns false; whether none did.
  template <class F>
  static constexpr bool each_while(F&& f) {
    return std::apply([&](const auto&... fs) { return (f(fs) && ...); }, R::fields);
  }
  // Runs f(field) for the field at index i (i < N) and returns its result.
  template <class Ret, class F>
  static Ret at(std::size_t i, F&& f) {
    Ret out{};
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((i == I ? (out = f(std::get<I>(R::fields)), true) : false) || ...);
    }(std::make_index_sequence<N>{});
    return out;
  }
};

// The key (and aliases) of the one field of its record's table that reads and writes `Member`:
// for code that must spell a record's keys outside the codecs (a hand-written form with a grammar
// of its own, a fast path beside the generic reader), so that the spelling stays the table's. A
// member that no keyed field or several fields name does not compile.
template <auto Member>
consteval Names names_of() {
  using C = typename MemberPointer<decltype(Member)>::Class;
  Names names;
  std::size_t found = 0;
  RecordTable<C>::each([&](const auto& f) {
    using F = std::remove_cvref_t<decltype(f)>;
    if constexpr (std::is_same_v<std::remove_cv_t<decltype(F::member)>, decltype(Member)>) {
      if (!f.flattened && F::member == Member) {
        names = f.names;
        ++found;
      }
    }
  });
  if (found != 1) throw "names_of: the member is not the member of exactly one keyed field";
  return names;
}

template <auto Member>
consteval std::string_view key_of() {
  return names_of<Member>().name;
}

// Plain enumerations: the C++ enum's members are 0..N-1 in the order of `tokens`.
//
//   template <> struct kvt::records::EnumOf<SamplingMethod> {
//     static constexpr std::string_view name = "SamplingMethod";
//     static constexpr std::array<std::string_view, 3> tokens{"disabled", "head", "random"};
//   };
template <class E>
struct EnumOf;

template <class E>
concept PlainEnum = std::is_enum_v<E> && requires {
  EnumOf<E>::name;
  EnumOf<E>::tokens;
};

// Unions over std::variant (or a type deriving from one).
//
//   external: the variant's name tags its content ("!Name content" in YAML, {"Name": content}
//             elsewhere; a unit variant is its bare name);
//   internal: the name stands under the `tag` key beside the variant's own fields;
//   untagged: the variants are tried in order, the first that reads wins.
enum class Tagging : std::uint8_t { external, internal, untagged };
enum class VariantKind : std::uint8_t { unit, newtype, structure };

template <std::size_t I>
struct VariantDecl {
  static constexpr std::size_t index = I;  // the std::variant alternative
  Names names;
  VariantKind kind = VariantKind::newtype;
  // Untagged unions: the variant is tried only on a map, so that a record variant is not read
  // from its sequence (positional) form.
  bool map_only = false;

  [[nodiscard]] constexpr std::string_view name() const { return names.name; }
  [[nodiscard]] constexpr VariantDecl alias(std::string_view other) const {
    VariantDecl v = *this;
    v.names.aliases[v.names.alias_count++] = other;
    return v;
  }
  [[nodiscard]] constexpr VariantDecl only_from_map() const {
    VariantDecl v = *this;
    v.map_only = true;
    return v;
  }
};

// A variant holding alternative I (std::monostate or an empty struct without a table: a unit variant).
template <std::size_t I>
constexpr VariantDecl<I> variant(std::string_view name) {
  return VariantDecl<I>{Names{name}, VariantKind::newtype};
}
// A variant whose content is a record, named "struct variant" in messages.
template <std::size_t I>
constexpr VariantDecl<I> struct_variant(std::string_view name) {
  return VariantDecl<I>{Names{name}, VariantKind::structure};
}

template <class T>
struct UnionOf;

template <class T>
concept TaggedUnion = requires {
  UnionOf<T>::name;
  UnionOf<T>::variants;
};

template <class T>
constexpr Tagging tagging_of() {
  if constexpr (requires { UnionOf<T>::tagging; }) {
    return UnionOf<T>::tagging;
  } else {
    return Tagging::external;
  }
}

template <class... A>
std::variant<A...> variant_base(const std::variant<A...>&);

// What every codec derives from a union's table.
template <class T>
struct UnionTable {
  using U = UnionOf<T>;
  using Base = decltype(variant_base(std::declval<const T&>()));
  static constexpr std::size_t N = std::tuple_size_v<std::remove_cvref_t<decltype(U::variants)>>;
  static_assert(N == std::variant_size_v<Base>, "one variant per alternative");
  static constexpr Tagging tagging = tagging_of<T>();

  static constexpr std::array<Names, N> declared = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Names, N>{std::get<I>(U::variants).names...};
  }(std::make_index_sequence<N>{});

  // The names "expected ..." lists give: each variant's name and aliases, a variant's own sorted.
  static constexpr std::size_t name_count = [] {
    std::size_t n = 0;
    for (const Names& d : declared) n += d.count();
    return n;
  }();
  static constexpr std::array<std::string_view, name_count> names = [] {
    std::array<std::string_view, name_count> out{};
    std::size_t j = 0;
    for (const Names& d : declared) {
      auto sorted = d.sorted();
      for (std::size_t k = 0; k < d.count(); ++k) out[j++] = sorted[k];
    }
    return out;
  }();

  // Each variant's name and aliases, in declaration order, with the variant's index.
  static constexpr NameTable<name_count> name_table = [] {
    std::array<std::string_view, name_count> texts{};
    std::array<int, name_count> variants{};
    std::size_t j = 0;
    for (std::size_t i = 0; i < N; ++i) {
      texts[j] = declared[i].name;
      variants[j++] = static_cast<int>(i);
      for (std::size_t k = 0; k < declared[i].alias_count; ++k) {
        texts[j] = declared[i].aliases[k];
        variants[j++] = static_cast<int>(i);
      }
    }
    return NameTable<name_count>(texts, variants);
  }();

  // The declared variant named `name` (or one of its aliases), or -1.
  static constexpr int find(std::string_view name) { return name_table.find(name); }

  // "internally tagged enum X" or "enum X", unless the table gives its own text.
  static std::string_view expecting() {
    if constexpr (requires { U::expecting; }) {
      return U::expecting;
    } else {
      static const std::string text =
          (tagging == Tagging::internal ? "internally tagged enum " : "enum ") + std::string(U::name);
      return text;
    }
  }
};

// Python classes ------------------------------------------------------------------------------------
//
// A record's Python class is declared beside it from the same members: the constructor's
// parameters in the Python order (which may differ from the file order), its properties, and the
// class's name and doc. records/python_class.hpp makes the class from it.
//
//   template <> struct kvt::records::PyClassOf<Sampling> {
//     static constexpr std::string_view name = "Sampling";
//     static constexpr auto params = std::tuple{
//         param<&Sampling::method>("method"),
//         param<&Sampling::limit>("limit").default_none(),      // "(method, limit=None)"
//     };
//     static constexpr auto properties = std::tuple{
//         property<&Sampling::limit>("limit"), property<&Sampling::method>("method").read_only()};
//   };

// The binding layer's own conversion of the member type (py::Convert<M>).
struct DefaultConverter {};

template <auto Member, class Conv = DefaultConverter>
struct ParamDecl {
  using Class = typename MemberPointer<decltype(Member)>::Class;
  using Type = typename MemberPointer<decltype(Member)>::Type;
  using converter = Conv;
  static constexpr auto member = Member;

  std::string_view name;
  std::string_view default_text;     // what the text signature shows after '=' ("" for none)
  bool none_keeps_default = false;   // None leaves the member's default instead of being converted
  bool prefixed_errors = true;       // conversion failures read "argument 'name': ..."

  // Optional in the signature ("name=None"): when not given, the member keeps its default; a
  // None given is converted (a std::optional reads it as empty).
  [[nodiscard]] constexpr ParamDecl default_none() const { return defaults_to("None"); }
  [[nodiscard]] constexpr ParamDecl defaults_to(std::string_view text) const {
    ParamDecl p = *this;
    p.default_text = text;
    return p;
  }
  // None leaves the member's default (where the type itself would refuse None).
  [[nodiscard]] constexpr ParamDecl none_is_default() const {
    ParamDecl p = *this;
    p.none_keeps_default = true;
    return p;
  }
  // The converter's failure is raised as it is, without the argument's name.
  [[nodiscard]] constexpr ParamDecl unprefixed_errors() const {
    ParamDecl p = *this;
    p.prefixed_errors = false;
    return p;
  }
};

template <auto Member, class Conv = DefaultConverter>
constexpr ParamDecl<Member, Conv> param(std::string_view name) {
  return ParamDecl<Member, Conv>{name};
}

// A property: the getter returns a new object made from a copy; the setter (unless read-only)
// converts before it replaces ("argument 'name': ..." on failure); deleting is refused.
template <auto Member, class Conv = DefaultConverter>
struct PropertyDecl {
  using Class = typename MemberPointer<decltype(Member)>::Class;
  using Type = typename MemberPointer<decltype(Member)>::Type;
  using converter = Conv;
  static constexpr auto member = Member;

  std::string_view name;
  std::string_view doc;
  bool writable = true;

  [[nodiscard]] constexpr PropertyDecl read_only() const {
    PropertyDecl p = *this;
    p.writable = false;
    return p;
  }
  [[nodiscard]] constexpr PropertyDecl documented(std::string_view text) const {
    PropertyDecl p = *this;
    p.doc = text;
    return p;
  }
};

template <auto Member, class Conv = DefaultConverter>
constexpr PropertyDecl<Member, Conv> property(std::string_view name) {
  return PropertyDecl<Member, Conv>{name};
}

// A read-only property computed from the value: `Get` is a const member function of the class
// (`&RoleView::kind_text`) or a function taking it by const reference; its result is converted
// as its type is (py::Convert), and a `py::Result<V>` either fails or converts its V, so that a
// getter that may fail still says its type. `.documented("")` keeps an empty doc ("" rather than
// None).
template <auto Get>
struct ComputedDecl {
  static constexpr auto getter = Get;
  std::string_view name;
  std::string_view doc;

  [[nodiscard]] constexpr ComputedDecl documented(std::string_view text) const {
    ComputedDecl p = *this;
    p.doc = text;
    return p;
  }
};

template <auto Get>
constexpr ComputedDecl<Get> computed(std::string_view name) {
  return ComputedDecl<Get>{name};
}

// A Python class's table: `name`, optional `doc`, `params` (the constructor), `properties`, and
// optionally `methods(def)` for the methods. A class over a record whose table gives neither
// `params` nor `constructor_args` takes the record's fields, in order, as its constructor's
// parameters; one that gives no `properties` takes them as its properties. `params = none`
// (no constructor: "No constructor defined for X") and `properties = none` say that it has none.
template <class T>
struct PyClassOf;

template <class T>
concept PyClassDeclared = requires { PyClassOf<T>::name; };

struct NoMembers {};
inline constexpr NoMembers none{};

// A field's Python name: the key in snake_case ("relates-to" -> "relates_to", "dataType" ->
// "data_type"), unless the field names it.
inline constexpr std::size_t kMaxPyName = 64;
struct PyNameText {
  std::array<char, kMaxPyName> chars{};
  std::size_t size = 0;
};

constexpr PyNameText snake_case(std::string_view key) {
  PyNameText out;
  auto put = [&](char c) {
    if (out.size == kMaxPyName) throw "snake_case: a key longer than a Python name may be";
    out.chars[out.size++] = c;
  };
  for (std::size_t i = 0; i < key.size(); ++i) {
    char c = key[i];
    if (c == '-' || c == '.' || c == ' ') {
      put('_');
    } else if (c >= 'A' && c <= 'Z') {
      if (i > 0 && out.chars[out.size - 1] != '_') put('_');
      put(static_cast<char>(c - 'A' + 'a'));
    } else {
      put(c);
    }
  }
  return out;
}

template <class T, std::size_t I>
inline constexpr PyNameText field_py_name_text = [] {
  const auto& f = std::get<I>(RecordOf<T>::fields);
  return f.python.name.empty() ? snake_case(f.key()) : PyNameText{};
}();

template <class T, std::size_t I>
constexpr std::string_view field_py_name() {
  const auto& f = std::get<I>(RecordOf<T>::fields);
  if (!f.python.name.empty()) return f.python.name;
  return std::string_view(field_py_name_text<T, I>.chars.data(), field_py_name_text<T, I>.size);
}

// A class that lists neither takes the record's fields; its record's table must then be in view
// where the class is made, so that a missing include never leaves a class without members.
template <class T>
constexpr bool takes_record_params() {
  using C = PyClassOf<T>;
  if constexpr (requires { C::params; } || requires { C::constructor_args; }) {
    return false;
  } else {
    static_assert(Record<T>, "the class takes its record's fields as its constructor's parameters: bring the "
                             "record's table into view, or say `params = none`");
    return true;
  }
}
template <class T>
constexpr bool takes_record_properties() {
  if constexpr (requires { PyClassOf<T>::properties; }) {
    return false;
  } else {
    static_assert(Record<T>, "the class takes its record's fields as its properties: bring the record's table "
                             "into view, or say `properties = none`");
    return true;
  }
}

template <class T, std::size_t... I>
constexpr auto keyed_field_indices(std::index_sequence<I...>) {
  constexpr std::array<bool, sizeof...(I)> keyed{!std::get<I>(RecordOf<T>::fields).flattened...};
  constexpr std::size_t n = (std::size_t{0} + ... + (keyed[I] ? 1 : 0));
  std::array<std::size_t, n> out{};
  std::size_t j = 0;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    if (keyed[i]) out[j++] = i;
  }
  return out;
}

// The record's keyed fields (a flattened field has no Python member of its own).
template <class T>
inline constexpr auto python_field_indices = keyed_field_indices<T>(
    std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype(RecordOf<T>::fields)>>>{});

template <class T, std::size_t I>
constexpr auto param_of_field() {
  const auto& f = std::get<I>(RecordOf<T>::fields);
  ParamDecl<std::remove_cvref_t<decltype(f)>::member> p{field_py_name<T, I>()};
  p.default_text = f.python.default_text;
  p.none_keeps_default = f.python.none_keeps_default;
  return p;
}

template <class T, std::size_t I>
constexpr auto property_of_field() {
  const auto& f = std::get<I>(RecordOf<T>::fields);
  PropertyDecl<std::remove_cvref_t<decltype(f)>::member> p{field_py_name<T, I>()};
  p.doc = f.python.doc;
  p.writable = !f.python.read_only;
  return p;
}

// The constructor's parameters: the table's, or the record's fields.
template <class T>
constexpr auto params_of() {
  if constexpr (takes_record_params<T>()) {
    return []<std::size_t... K>(std::index_sequence<K...>) {
      return std::tuple{param_of_field<T, python_field_indices<T>[K]>()...};
    }(std::make_index_sequence<python_field_indices<T>.size()>{});
  } else {
    return PyClassOf<T>::params;
  }
}

// The properties: the table's, or the record's fields.
template <class T>
constexpr auto properties_of() {
  if constexpr (takes_record_properties<T>()) {
    return []<std::size_t... K>(std::index_sequence<K...>) {
      return std::tuple{property_of_field<T, python_field_indices<T>[K]>()...};
    }(std::make_index_sequence<python_field_indices<T>.size()>{});
  } else {
    return PyClassOf<T>::properties;
  }
}

// Whether the class has a constructor from parameters, and properties.
template <class T>
constexpr bool has_params() {
  if constexpr (takes_record_params<T>()) {
    return true;
  } else if constexpr (requires { PyClassOf<T>::params; }) {
    return !std::is_same_v<std::remove_cvref_t<decltype(PyClassOf<T>::params)>, NoMembers>;
  } else {
    return false;
  }
}
template <class T>
constexpr bool has_properties() {
  if constexpr (takes_record_properties<T>()) {
    return true;
  } else if constexpr (requires { PyClassOf<T>::properties; }) {
    return !std::is_same_v<std::remove_cvref_t<decltype(PyClassOf<T>::properties)>, NoMembers>;
  } else {
    return false;
  }
}

// The constructor's text signature: "(method, limit=None)".
template <class T>
std::string text_signature_of() {
  std::string out = "(";
  if constexpr (has_params<T>()) {
    bool first = true;
    std::apply(
        [&](const auto&... p) {
          ((out += first ? "" : ", ", first = false, out += p.name,
            out += p.default_text.empty() ? std::string() : "=" + std::string(p.default_text)),
           ...);
        },
        params_of<T>());
  }
  return out + ")";
}

}  // namespace kvt::records
