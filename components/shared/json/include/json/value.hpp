#pragma once
// JSON values: null, booleans, exact 64-bit integers, doubles, strings, arrays and objects that
// keep their members in insertion order.
//
// Numbers keep the kind the text gave them: zero and positive integers are unsigned 64-bit,
// negative integers signed 64-bit, everything with a fraction or an exponent (and integers beyond
// 64 bits) a double.
//
// An object may hold a key more than once: the buffered form of a document keeps every member as
// written, so that readers can report a repeated key. Values parsed with `parse` (and built with
// `insert_or_assign`) hold each key once: a repeated key keeps its first place and its last value.
//
// A value is 16 bytes and a member 32: a parsed document costs about one arena (its containers and
// long texts) beside its text. The string, array or object a value holds lives in the value itself
// (json/kind.hpp), so `as_string()`, `as_array()` and `as_object()` point into it.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/block.hpp"
#include "json/kind.hpp"
#include "json/string.hpp"

namespace kvt::json {

class Value;
struct Member;
// The elements of an array: a vector-like container (size, indexing, iteration, push_back,
// emplace_back, reserve, erase, ...) whose memory may belong to the document it was read from.
using Array = detail::Block<Value, ValueKind::Array>;
// The members of an object, with the slot for its index.
using MemberBlock = detail::Block<Member, ValueKind::Object, true>;

class Object {
 public:
  static constexpr bool kRelocatable = true;

  Object() noexcept;
  // Takes members as they stand, keeping repeated keys (as buffered content does).
  explicit Object(std::vector<Member> members);
  explicit Object(MemberBlock members);
  Object(const Object& other);
  Object(Object&& other) noexcept;
  Object& operator=(const Object& other);
  Object& operator=(Object&& other) noexcept;
  ~Object();

  [[nodiscard]] std::size_t size() const;
  [[nodiscard]] bool empty() const;
  [[nodiscard]] const Member& operator[](std::size_t i) const;
  [[nodiscard]] const Member* begin() const;
  [[nodiscard]] const Member* end() const;
  // The value of member i, for changing it in place (keys never change once added).
  [[nodiscard]] Value& value_at(std::size_t i);

  // The value of the first member named `key`, or null.
  [[nodiscard]] const Value* find(std::string_view key) const;
  [[nodiscard]] Value* find(std::string_view key);
  [[nodiscard]] bool contains(std::string_view key) const { return find(key) != nullptr; }

  // Appends a member, also when the key is present already.
  void push_back(String key, Value value);
  // Sets `key`: a present member keeps its place and takes the new value, otherwise the member is
  // appended. Returns the stored value.
  Value& insert_or_assign(String key, Value value);
  // Takes out the first member named `key`, keeping the order of the others.
  std::optional<Value> remove(std::string_view key);
  void reserve(std::size_t n);
  void clear();

  // Keeps, for every repeated key, the first place and the last value.
  void deduplicate();

  // Moves the members out, in order.
  [[nodiscard]] std::vector<Member> release() &&;

  // Equal when both hold the same keys with equal values, in any order (keys held once).
  friend bool operator==(const Object& a, const Object& b);

  // Objects of this many members and more find their keys through a hash index of member
  // positions, so that building an object key by key stays linear.
  static constexpr std::size_t kIndexThreshold = 24;

 private:
  struct Index;
  [[nodiscard]] Index* index() const { return static_cast<Index*>(members_.slot()); }
  void drop_index() noexcept;
  void index_member(std::size_t i);
  void rebuild_index();
  [[nodiscard]] std::ptrdiff_t position(std::string_view key) const;

  MemberBlock members_;
};

class Value {
 public:
  using Kind = ValueKind;
  static constexpr bool kRelocatable = true;

  Value() noexcept { set_scalar(Kind::Null); }
  Value(std::nullptr_t) noexcept : Value() {}
  Value(bool b) noexcept {
    set_scalar(Kind::Bool);
    scalar_.b = b;
  }
  // Integers are stored as unsigned when they are zero or positive, as the text reader does.
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  Value(I i) noexcept {
    if constexpr (std::is_signed_v<I>) {
      if (i < 0) {
        set_scalar(Kind::I64);
        scalar_.i = static_cast<std::int64_t>(i);
        return;
      }
    }
    set_scalar(Kind::U64);
    scalar_.u = static_cast<std::uint64_t>(i);
  }
  Value(double d) noexcept {
    set_scalar(Kind::F64);
    scalar_.f = d;
  }
  Value(String s) noexcept : string_(std::move(s)) {}
  Value(const std::string& s) : string_(s) {}
  Value(std::string_view s) : string_(s) {}
  Value(const char* s) : string_(s) {}
  Value(Array a) noexcept : array_(std::move(a)) {}
  Value(Object o) noexcept : object_(std::move(o)) {}

  Value(const Value& other);
  Value(Value&& other) noexcept {
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(Value));
    other.set_scalar(Kind::Null);
  }
  Value& operator=(const Value& other);
  // Safe also when `other` lives inside this value (an element taken up into its container's place).
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      alignas(Value) unsigned char taken[sizeof(Value)];
      std::memcpy(taken, static_cast<const void*>(&other), sizeof(Value));
      other.set_scalar(Kind::Null);
      destroy();
      std::memcpy(static_cast<void*>(this), taken, sizeof(Value));
    }
    return *this;
  }
  ~Value() { destroy(); }

  [[nodiscard]] Kind kind() const { return static_cast<Kind>(scalar_.tag); }
  [[nodiscard]] bool is_null() const { return kind() == Kind::Null; }
  [[nodiscard]] bool is_number() const { return kind() == Kind::U64 || kind() == Kind::I64 || kind() == Kind::F64; }

  // Typed access: null when the value is of another kind.
  [[nodiscard]] const bool* as_bool() const { return kind() == Kind::Bool ? &scalar_.b : nullptr; }
  [[nodiscard]] const std::uint64_t* as_u64() const { return kind() == Kind::U64 ? &scalar_.u : nullptr; }
  [[nodiscard]] const std::int64_t* as_i64() const { return kind() == Kind::I64 ? &scalar_.i : nullptr; }
  [[nodiscard]] const double* as_f64() const { return kind() == Kind::F64 ? &scalar_.f : nullptr; }
  [[nodiscard]] const String* as_string() const { return kind() == Kind::String ? &string_ : nullptr; }
  [[nodiscard]] String* as_string() { return kind() == Kind::String ? &string_ : nullptr; }
  [[nodiscard]] const Array* as_array() const { return kind() == Kind::Array ? &array_ : nullptr; }
  [[nodiscard]] Array* as_array() { return kind() == Kind::Array ? &array_ : nullptr; }
  [[nodiscard]] const Object* as_object() const { return kind() == Kind::Object ? &object_ : nullptr; }
  [[nodiscard]] Object* as_object() { return kind() == Kind::Object ? &object_ : nullptr; }

  // Numeric views across kinds: any integer that fits, any number as a double.
  [[nodiscard]] std::optional<std::int64_t> to_i64() const;
  [[nodiscard]] std::optional<std::uint64_t> to_u64() const;
  [[nodiscard]] std::optional<double> to_f64() const;

  // Equal kinds and contents; integers compare by value across the two integer kinds, objects
  // regardless of member order.
  friend bool operator==(const Value& a, const Value& b);

 private:
  // Byte 0 is the kind in every form; numbers and booleans sit in the second word.
  struct Scalar {
    std::uint8_t tag;
    union {
      bool b;
      std::uint64_t u;
      std::int64_t i;
      double f;
    };
  };
  void set_scalar(Kind kind) noexcept {
    scalar_.tag = static_cast<std::uint8_t>(kind);
    scalar_.u = 0;
  }
  void destroy() noexcept {
    switch (kind()) {
      case Kind::String: string_.~String(); break;
      case Kind::Array: array_.~Array(); break;
      case Kind::Object: object_.~Object(); break;
      default: break;
    }
  }

  union {
    Scalar scalar_;
    String string_;
    Array array_;
    Object object_;
  };
};

struct Member {
  static constexpr bool kRelocatable = true;
  String key;
  Value value;
};

static_assert(sizeof(Value) == 16 && sizeof(Member) == 32);

inline std::size_t Object::size() const { return members_.size(); }
inline bool Object::empty() const { return members_.empty(); }

// A copy of `value` in which every object holds each key once (first place, last value).
Value deduplicated(const Value& value);

}  // namespace kvt::json
