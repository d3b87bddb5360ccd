#pragma once
// The element storage of arrays and objects: a growable array, like std::vector, in 16 bytes, whose
// memory is either the general allocator's or a parsed document's arena (json/arena.hpp).
//
// The block itself holds the kind byte of the value it is (so that a value can hold its array or
// object in place), its size and a pointer to the elements. What is needed only now and then lives
// in words just before the elements: the arena the memory belongs to, or the capacity of memory of
// the general allocator; and, for objects that have one, the hash index of their keys (a slot the
// block keeps and carries along, which the object manages).
//
// A block taken from an arena holds a reference to it: moving the block moves the reference, and
// destroying it gives the reference back. Such a block is exactly as large as its elements, so any
// growth, like copies, takes memory of its own from the general allocator: only the document's
// builder ever allocates from its arena. Every access that is not read-only tells the arena that its
// document may no longer be as it was read (`touch`, see arena.hpp).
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
#include "json/kind.hpp"

namespace kvt::json::detail {

// Types whose objects may move to another address by copying their bytes (no pointer into
// themselves, nothing registered elsewhere) say so with `static constexpr bool kRelocatable = true`.
template <class T>
concept Relocatable = T::kRelocatable;

template <class T, ValueKind Tag, bool Indexed = false>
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

  // `n` elements moved out of `from` into memory of `arena`; `with_slot` keeps a slot for an
  // object's index. `from` keeps moved-from elements, to be destroyed as usual.
  static Block moved_into(Arena& arena, T* from, std::size_t n, bool with_slot = false) {
    Block out = in_arena(arena, n, with_slot);
    if (n == 0) return out;
    if constexpr (Relocatable<T>) {
      std::memcpy(static_cast<void*>(out.data_), static_cast<const void*>(from), n * sizeof(T));
      for (std::size_t i = 0; i < n; ++i) ::new (static_cast<void*>(from + i)) T();
    } else {
      for (std::size_t i = 0; i < n; ++i) ::new (static_cast<void*>(out.data_ + i)) T(std::move(from[i]));
    }
    out.size_ = static_cast<std::uint32_t>(n);
    return out;
  }
  // The same, for elements whose bytes alone move: `from` is raw memory afterwards, as the text
  // reader's build stack, which is never destroyed element by element, wants it.
  static Block relocated_into(Arena& arena, T* from, std::size_t n, bool with_slot = false)
    requires Relocatable<T>
  {
    Block out = in_arena(arena, n, with_slot);
    if (n == 0) return out;
    std::memcpy(static_cast<void*>(out.data_), static_cast<const void*>(from), n * sizeof(T));
    out.size_ = static_cast<std::uint32_t>(n);
    return out;
  }

  [[nodiscard]] std::size_t size() const noexcept { return size_; }
  // Memory of an arena holds exactly the elements it was made with; growing leaves it.
  [[nodiscard]] std::size_t capacity() const noexcept {
    if (data_ == nullptr) return 0;
    return (mode_ & kArena) != 0 ? size_ : static_cast<std::size_t>(word(1));
  }
  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
  [[nodiscard]] T* data() noexcept {
    touch();
    return data_;
  }
  [[nodiscard]] const T* data() const noexcept { return data_; }
  [[nodiscard]] T* begin() noexcept {
    touch();
    return data_;
  }
  [[nodiscard]] T* end() noexcept {
    touch();
    return data_ + size_;
  }
  [[nodiscard]] const T* begin() const noexcept { return data_; }
  [[nodiscard]] const T* end() const noexcept { return data_ + size_; }
  [[nodiscard]] const T* cbegin() const noexcept { return data_; }
  [[nodiscard]] const T* cend() const noexcept { return data_ + size_; }
  [[nodiscard]] T& operator[](std::size_t i) noexcept {
    touch();
    return data_[i];
  }
  [[nodiscard]] const T& operator[](std::size_t i) const noexcept { return data_[i]; }
  [[nodiscard]] T& at(std::size_t i) {
    if (i >= size_) throw std::out_of_range("json array index out of range");
    touch();
    return data_[i];
  }
  [[nodiscard]] const T& at(std::size_t i) const {
    if (i >= size_) throw std::out_of_range("json array index out of range");
    return data_[i];
  }
  [[nodiscard]] T& front() noexcept {
    touch();
    return data_[0];
  }
  [[nodiscard]] const T& front() const noexcept { return data_[0]; }
  [[nodiscard]] T& back() noexcept {
    touch();
    return data_[size_ - 1];
  }
  [[nodiscard]] const T& back() const noexcept { return data_[size_ - 1]; }

  void reserve(std::size_t n) {
    if (n > capacity()) regrow(n);
  }
  template <class... A>
  T& emplace_back(A&&... args) {
    if (size_ == capacity()) {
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
  void pop_back() noexcept {
    touch();
    data_[--size_].~T();
  }
  void clear() noexcept {
    touch();
    destroy_elements();
  }
  void resize(std::size_t n) {
    while (size_ > n) pop_back();
    reserve(n);
    while (size_ < n) emplace_back();
  }
  T* erase(const T* first, const T* last) {
    touch();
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
    touch();
    emplace_back(std::forward<U>(item));
    for (std::size_t j = size_ - 1; j > i; --j) std::swap(data_[j], data_[j - 1]);
    return data_ + i;
  }
  void swap(Block& other) noexcept {
    std::swap(mode_, other.mode_);
    std::swap(size_, other.size_);
    std::swap(data_, other.data_);
  }

  // The slot for an object's index, when the block has one (always for memory of its own).
  [[nodiscard]] bool has_slot() const noexcept { return data_ != nullptr && (mode_ & kSlot) != 0; }
  [[nodiscard]] void* slot() const noexcept { return has_slot() ? reinterpret_cast<void*>(word(2)) : nullptr; }
  void set_slot(void* value) noexcept {
    touch();
    word(2) = reinterpret_cast<std::uintptr_t>(value);
  }
  // Gives the block a slot, moving its elements to memory of its own if they have none.
  void make_slot() {
    if (!has_slot()) regrow(size_ < 4 ? 4 : size_);
  }

  friend bool operator==(const Block& a, const Block& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i) {
      if (!(a.data_[i] == b.data_[i])) return false;
    }
    return true;
  }

 private:
  static constexpr std::uint8_t kArena = 1;  // the memory is an arena's
  static constexpr std::uint8_t kSlot = 2;   // a word for the index precedes the other one
  static constexpr std::size_t kOwnWords = Indexed ? 2 : 1;

  static void check_size(std::size_t n) {
    if (n > std::numeric_limits<std::uint32_t>::max() / 2) throw std::length_error("json container too large");
  }
  [[nodiscard]] std::size_t grown_capacity() const { return size_ < 4 ? 4 : std::size_t{size_} * 2; }

  // Word i before the elements: 1 is the arena or the capacity, 2 the index slot.
  [[nodiscard]] std::uintptr_t& word(std::size_t i) const noexcept {
    return reinterpret_cast<std::uintptr_t*>(data_)[-static_cast<std::ptrdiff_t>(i)];
  }
  [[nodiscard]] std::size_t words() const noexcept { return (mode_ & kSlot) != 0 ? 2 : 1; }

  // Memory of `arena` for `n` elements, none there yet.
  static Block in_arena(Arena& arena, std::size_t n, bool with_slot) {
    Block out;
    if (n == 0) return out;
    check_size(n);
    const std::size_t words = with_slot ? 2 : 1;
    auto* base = static_cast<std::uintptr_t*>(arena.allocate(words * sizeof(std::uintptr_t) + n * sizeof(T)));
    base[words - 1] = reinterpret_cast<std::uintptr_t>(&arena);
    if (with_slot) base[0] = 0;
    out.data_ = reinterpret_cast<T*>(base + words);
    out.mode_ = static_cast<std::uint8_t>(kArena | (with_slot ? kSlot : 0));
    return out;
  }

  void assign_copies(const T* from, std::size_t n) {
    reserve(n);
    for (std::size_t i = 0; i < n; ++i) emplace_back(from[i]);
  }
  void steal(Block& other) noexcept {
    mode_ = std::exchange(other.mode_, 0);
    size_ = std::exchange(other.size_, 0);
    data_ = std::exchange(other.data_, nullptr);
  }
  void destroy_elements() noexcept {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      for (std::size_t i = size_; i > 0; --i) data_[i - 1].~T();
    }
    size_ = 0;
  }
  void free_memory() noexcept {
    if (data_ == nullptr) return;
    if ((mode_ & kArena) != 0) {
      arena()->release();
    } else {
      std::size_t capacity = static_cast<std::size_t>(word(1));
      ::operator delete(reinterpret_cast<std::uintptr_t*>(data_) - kOwnWords,
                        kOwnWords * sizeof(std::uintptr_t) + capacity * sizeof(T));
    }
    data_ = nullptr;
    mode_ = 0;
  }
  void reset() noexcept {
    if ((mode_ & kArena) != 0 && arena()->sealed()) {
      // The outermost container of a document as it was read (see arena.hpp): the whole document
      // ends with it.
      arena()->end_sealed();
      data_ = nullptr;
      mode_ = 0;
      size_ = 0;
      return;
    }
    destroy_elements();
    free_memory();
  }
  [[nodiscard]] Arena* arena() const noexcept { return reinterpret_cast<Arena*>(word(1)); }
  // Access that may change the elements, or take them out: the document they belong to is no
  // longer as it was read.
  void touch() noexcept {
    if ((mode_ & kArena) != 0) arena()->unseal();
  }
  // New memory of the general allocator for `n` elements; the elements (and the index slot) move
  // there.
  void regrow(std::size_t n) {
    check_size(n);
    touch();
    static_assert(alignof(T) <= alignof(std::uintptr_t));
    auto* base = static_cast<std::uintptr_t*>(::operator new(kOwnWords * sizeof(std::uintptr_t) + n * sizeof(T)));
    T* fresh = reinterpret_cast<T*>(base + kOwnWords);
    base[kOwnWords - 1] = n;
    if constexpr (Indexed) base[0] = reinterpret_cast<std::uintptr_t>(slot());
    if constexpr (Relocatable<T>) {
      if (size_ != 0) std::memcpy(static_cast<void*>(fresh), static_cast<const void*>(data_), size_ * sizeof(T));
    } else {
      for (std::size_t i = 0; i < size_; ++i) {
        ::new (static_cast<void*>(fresh + i)) T(std::move(data_[i]));
        data_[i].~T();
      }
    }
    std::uint32_t kept = size_;
    size_ = 0;  // the old memory holds nothing now
    free_memory();
    data_ = fresh;
    size_ = kept;
    mode_ = Indexed ? kSlot : 0;
  }

  std::uint8_t tag_ = static_cast<std::uint8_t>(Tag);
  std::uint8_t mode_ = 0;
  std::uint32_t size_ = 0;
  T* data_ = nullptr;
};

}  // namespace kvt::json::detail
