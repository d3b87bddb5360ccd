#pragma once
// The element storage of arrays and objects: a growable array, like std::vector, whose memory is
// either the general allocator's or a parsed document's arena (json/arena.hpp).
//
// A block taken from an arena holds a reference to it: moving the block moves the reference, and
// destroying it gives the reference back. Copies and regrowth always take memory of their own
// from the general allocator, so that only the document's builder ever allocates from its arena.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "json/arena.hpp"

namespace kvt::json::detail {

template <class T>
class Block {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;

  Block() noexcept = default;
  Block(std::initializer_list<T> items) { assign_copies(items.begin(), items.size()); }
  template <std::input_iterator It>
  Block(It first, It last) {
    if constexpr (std::forward_iterator<It>) reserve(static_cast<std::size_t>(std::distance(first, last)));
    for (; first != last; ++first) emplace_back(*first);
  }
  Block(const Block& other) { assign_copies(other.data_, other.size_); }
  Block(Block&& other) noexcept { steal(other); }
  Block& operator=(const Block& other) {
    if (this != &other) {
      Block copy(other);
      reset();
      steal(copy);
    }
    return *this;
  }
  Block& operator=(Block&& other) noexcept {
    if (this != &other) {
      reset();
      steal(other);
    }
    return *this;
  }
  ~Block() { reset(); }

  // `n` elements moved out of `from` into memory of `arena`.
  static Block moved_into(Arena& arena, T* from, std::size_t n) {
    Block out;
    if (n == 0) return out;
    check_size(n);
    out.data_ = static_cast<T*>(arena.allocate(n * sizeof(T)));
    out.arena_ = &arena;
    for (std::size_t i = 0; i < n; ++i) ::new (static_cast<void*>(out.data_ + i)) T(std::move(from[i]));
    out.size_ = out.capacity_ = static_cast<std::uint32_t>(n);
    return out;
  }

  [[nodiscard]] std::size_t size() const noexcept { return size_; }
  [[nodiscard]] std::size_t capacity() const noexcept { return capacity_; }
  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
  [[nodiscard]] T* data() noexcept { return data_; }
  [[nodiscard]] const T* data() const noexcept { return data_; }
  [[nodiscard]] T* begin() noexcept { return data_; }
  [[nodiscard]] T* end() noexcept { return data_ + size_; }
  [[nodiscard]] const T* begin() const noexcept { return data_; }
  [[nodiscard]] const T* end() const noexcept { return data_ + size_; }
  [[nodiscard]] const T* cbegin() const noexcept { return data_; }
  [[nodiscard]] const T* cend() const noexcept { return data_ + size_; }
  [[nodiscard]] T& operator[](std::size_t i) noexcept { return data_[i]; }
  [[nodiscard]] const T& operator[](std::size_t i) const noexcept { return data_[i]; }
  [[nodiscard]] T& at(std::size_t i) {
    if (i >= size_) throw std::out_of_range("json array index out of range");
    return data_[i];
  }
  [[nodiscard]] const T& at(std::size_t i) const {
    if (i >= size_) throw std::out_of_range("json array index out of range");
    return data_[i];
  }
  [[nodiscard]] T& front() noexcept { return data_[0]; }
  [[nodiscard]] const T& front() const noexcept { return data_[0]; }
  [[nodiscard]] T& back() noexcept { return data_[size_ - 1]; }
  [[nodiscard]] const T& back() const noexcept { return data_[size_ - 1]; }

  void reserve(std::size_t n) {
    if (n > capacity_) regrow(n);
  }
  template <class... A>
  T& emplace_back(A&&... args) {
    if (size_ == capacity_) {
      // The element may live in this block: build it before the old memory goes.
      T item(std::forward<A>(args)...);
      regrow(grown_capacity());
      T* slot = ::new (static_cast<void*>(data_ + size_)) T(std::move(item));
      ++size_;
      return *slot;
    }
    T* slot = ::new (static_cast<void*>(data_ + size_)) T(std::forward<A>(args)...);
    ++size_;
    return *slot;
  }
  void push_back(const T& item) { emplace_back(item); }
  void push_back(T&& item) { emplace_back(std::move(item)); }
  void pop_back() noexcept { data_[--size_].~T(); }
  void clear() noexcept { destroy_elements(); }
  void resize(std::size_t n) {
    while (size_ > n) pop_back();
    reserve(n);
    while (size_ < n) emplace_back();
  }
  T* erase(const T* first, const T* last) {
    T* out = data_ + (first - data_);
    T* from = data_ + (last - data_);
    if (first == last) return out;
    T* to = out;
    for (T* p = from; p != end(); ++p, ++to) *to = std::move(*p);
    while (end() != to) pop_back();
    return out;
  }
  T* erase(const T* at) { return erase(at, at + 1); }
  template <class U>
  T* insert(const T* at, U&& item) {
    std::size_t i = static_cast<std::size_t>(at - data_);
    emplace_back(std::forward<U>(item));
    for (std::size_t j = size_ - 1; j > i; --j) std::swap(data_[j], data_[j - 1]);
    return data_ + i;
  }
  void swap(Block& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(arena_, other.arena_);
  }

  friend bool operator==(const Block& a, const Block& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i) {
      if (!(a.data_[i] == b.data_[i])) return false;
    }
    return true;
  }

 private:
  static void check_size(std::size_t n) {
    if (n > std::numeric_limits<std::uint32_t>::max() / 2) throw std::length_error("json container too large");
  }
  [[nodiscard]] std::size_t grown_capacity() const { return capacity_ < 4 ? 4 : std::size_t{capacity_} * 2; }

  void assign_copies(const T* from, std::size_t n) {
    reserve(n);
    for (std::size_t i = 0; i < n; ++i) emplace_back(from[i]);
  }
  void steal(Block& other) noexcept {
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    arena_ = std::exchange(other.arena_, nullptr);
  }
  void destroy_elements() noexcept {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      for (std::size_t i = size_; i > 0; --i) data_[i - 1].~T();
    }
    size_ = 0;
  }
  void free_memory() noexcept {
    if (data_ == nullptr) return;
    if (arena_ != nullptr) {
      arena_->release();
    } else {
      ::operator delete(static_cast<void*>(data_), std::size_t{capacity_} * sizeof(T));
    }
    data_ = nullptr;
    arena_ = nullptr;
    capacity_ = 0;
  }
  void reset() noexcept {
    destroy_elements();
    free_memory();
  }
  // New memory of the general allocator for `n` elements; the elements move there.
  void regrow(std::size_t n) {
    check_size(n);
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    T* fresh = static_cast<T*>(::operator new(n * sizeof(T)));
    for (std::size_t i = 0; i < size_; ++i) {
      ::new (static_cast<void*>(fresh + i)) T(std::move(data_[i]));
      data_[i].~T();
    }
    std::uint32_t kept = size_;
    size_ = 0;
    free_memory();
    data_ = fresh;
    size_ = kept;
    capacity_ = static_cast<std::uint32_t>(n);
  }

  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
  Arena* arena_ = nullptr;
};

}  // namespace kvt::json::detail
