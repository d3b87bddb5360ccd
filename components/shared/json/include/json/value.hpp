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
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/block.hpp"

namespace kvt::json {

class Value;
struct Member;
// The elements of an array: a vector-like container (size, indexing, iteration, push_back,
// emplace_back, reserve, erase, ...) whose memory may belong to the document it was read from.
using Array = detail::Block<Value>;

class Object {
 public:
  Object() noexcept;
  // Takes members as they stand, keeping repeated keys (as buffered content does).
  explicit Object(std::vector<Member> members);
  explicit Object(detail::Block<Member> members);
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
  void push_back(std::string key, Value value);
  // Sets `key`: a present member keeps its place and takes the new value, otherwise the member is
  // appended. Returns the stored value.
  Value& insert_or_assign(std::string key, Value value);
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

 private:
  // Lookups in large objects go through a hash index of member positions, so that building an
  // object key by key stays linear.
  static constexpr std::size_t kIndexThreshold = 24;
  struct Index;
  void index_member(std::size_t i);
  void rebuild_index();
  [[nodiscard]] std::ptrdiff_t position(std::string_view key) const;

  detail::Block<Member> members_;
  std::unique_ptr<Index> index_;
};

class Value {
 public:
  enum class Kind : std::uint8_t { Null, Bool, U64, I64, F64, String, Array, Object };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  // Integers are stored as unsigned when they are zero or positive, as the text reader does.
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  Value(I i) {
    if constexpr (std::is_signed_v<I>) {
      if (i < 0) {
        data_ = static_cast<std::int64_t>(i);
        return;
      }
    }
    data_ = static_cast<std::uint64_t>(i);
  }
  Value(double d) : data_(d) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(Array a) : data_(std::move(a)) {}
  Value(Object o) : data_(std::move(o)) {}

  [[nodiscard]] Kind kind() const { return static_cast<Kind>(data_.index()); }
  [[nodiscard]] bool is_null() const { return kind() == Kind::Null; }
  [[nodiscard]] bool is_number() const { return kind() == Kind::U64 || kind() == Kind::I64 || kind() == Kind::F64; }

  // Typed access: null when the value is of another kind.
  [[nodiscard]] const bool* as_bool() const { return std::get_if<bool>(&data_); }
  [[nodiscard]] const std::uint64_t* as_u64() const { return std::get_if<std::uint64_t>(&data_); }
  [[nodiscard]] const std::int64_t* as_i64() const { return std::get_if<std::int64_t>(&data_); }
  [[nodiscard]] const double* as_f64() const { return std::get_if<double>(&data_); }
  [[nodiscard]] const std::string* as_string() const { return std::get_if<std::string>(&data_); }
  [[nodiscard]] std::string* as_string() { return std::get_if<std::string>(&data_); }
  [[nodiscard]] const Array* as_array() const { return std::get_if<Array>(&data_); }
  [[nodiscard]] Array* as_array() { return std::get_if<Array>(&data_); }
  [[nodiscard]] const Object* as_object() const { return std::get_if<Object>(&data_); }
  [[nodiscard]] Object* as_object() { return std::get_if<Object>(&data_); }

  // Numeric views across kinds: any integer that fits, any number as a double.
  [[nodiscard]] std::optional<std::int64_t> to_i64() const;
  [[nodiscard]] std::optional<std::uint64_t> to_u64() const;
  [[nodiscard]] std::optional<double> to_f64() const;

  // Equal kinds and contents; integers compare by value across the two integer kinds, objects
  // regardless of member order.
  friend bool operator==(const Value& a, const Value& b);

 private:
  // The text reader builds values in place.
  friend class TextReader;
  std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> data_;
};

struct Member {
  std::string key;
  Value value;
};

inline std::size_t Object::size() const { return members_.size(); }
inline bool Object::empty() const { return members_.empty(); }

// A copy of `value` in which every object holds each key once (first place, last value).
Value deduplicated(const Value& value);

}  // namespace kvt::json
