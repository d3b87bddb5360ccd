#pragma once
#include <memory>
#include <utility>

namespace kvt {

// A heap-held value with value semantics: copying copies the value, == compares it. It is never
// null once it holds a value, and lets recursive records own children whose type is still
// incomplete where the record is declared.
//
// A default-constructed box is unset, like a moved-from one: it may only be assigned or
// destroyed. It exists so that records holding boxes are default-constructible and can be filled
// member by member by the table readers, which set every required member before the record is
// handed out (a failed read drops the record whole).
template <class T>
class Box {
 public:
  Box() = default;
  Box(T value) : p_(std::make_unique<T>(std::move(value))) {}  // NOLINT: implicit like a value
  Box(const Box& other) : p_(std::make_unique<T>(*other.p_)) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& other) {
    if (this != &other) p_ = std::make_unique<T>(*other.p_);
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  ~Box() = default;

  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_.get(); }
  const T* operator->() const { return p_.get(); }

  friend bool operator==(const Box& a, const Box& b) { return *a.p_ == *b.p_; }

 private:
  std::unique_ptr<T> p_;
};

}  // namespace kvt
