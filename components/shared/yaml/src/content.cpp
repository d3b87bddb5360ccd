/*
 * Gives a buffered YAML value its memory: short texts sit inside the 16-byte node, longer ones in
 * a malloc block of their own, and a non-empty container owns one block of child nodes. Nodes are
 * moved as plain bytes, so one whose bytes were taken must be reset or forgotten, or its block
 * would be freed twice. While a collection is read, its items wait on a ContentStack, whose take()
 * moves the last of them into a container of exactly that size.
 */
#include "yaml/content.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace kvt::yaml {

namespace {

void* allocate(std::size_t bytes) {
  void* p = std::malloc(bytes);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// The node stores its count in 32 bits; a larger one is refused before a cast could cut it short.
void check_count(std::size_t n) {
  if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("buffered container too large");
}

}  // namespace

Content Content::text_node(Kind kind, std::string_view v) {
  Content c(kind);
  if (v.size() <= kInlineText) {
    c.small_.len = static_cast<std::uint8_t>(v.size());
    // An empty view may hold a null pointer, which memcpy does not accept even for zero bytes.
    if (!v.empty()) std::memcpy(c.small_.chars, v.data(), v.size());
    return c;
  }
  auto* text = static_cast<HeapText*>(allocate(sizeof(HeapText) + v.size()));
  text->size = v.size();
  std::memcpy(text->chars(), v.data(), v.size());
  // Shares its place with small_.len, where release() and the copy constructor look for it; set
  // only after the allocation, which may throw.
  c.word_.aux = kHeapText;
  c.word_.text = text;
  return c;
}

Content Content::container(Kind kind, const Content* from, std::size_t n) {
  Content c(kind);
  if (n == 0) return c;
  check_count(n);
  c.word_.items = static_cast<Content*>(allocate(n * sizeof(Content)));
  c.word_.aux = kExact;
  // Counted one by one, so that a copy that fails part way leaves only whole nodes to destroy.
  for (std::size_t i = 0; i < n; ++i) {
    new (c.word_.items + i) Content(from[i]);
    ++c.word_.count;
  }
  return c;
}

// The source nodes keep their bytes, so the caller must forget them without destroying them. If
// the allocation throws, nothing has moved and the caller still owns them.
Content Content::adopt(Kind kind, Content* from, std::size_t n) {
  Content c(kind);
  if (n == 0) return c;
  check_count(n);
  c.word_.items = static_cast<Content*>(allocate(n * sizeof(Content)));
  // A node holds no pointer into itself: its bytes move it.
  std::memcpy(static_cast<void*>(c.word_.items), static_cast<const void*>(from), n * sizeof(Content));
  c.word_.aux = kExact;
  c.word_.count = static_cast<std::uint32_t>(n);
  return c;
}

Content::Content(const Content& other) {
  if (other.is_text() && other.small_.len == kHeapText) {
    // The move assignment below first releases what this node holds, so the raw memory must be a
    // valid node by then.
    set_scalar(Kind::Unit);
    *this = text_node(other.kind(), other.text());
  } else if (other.is_container() && other.word_.count != 0) {
    set_scalar(Kind::Unit);
    std::span<const Content> items = other.items();
    *this = container(other.kind(), items.data(), items.size());
  } else {
    // Scalars, inline texts and empty containers are their 16 bytes.
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(Content));
  }
}

Content& Content::operator=(const Content& other) {
  if (this != &other) {
    Content copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Content& Content::operator=(Content&& other) noexcept {
  if (this != &other) {
    // `other` may live inside this node (an item taken up into its container's place): it is taken
    // out before this node's memory goes.
    Content taken(std::move(other));
    release();
    take(taken);
  }
  return *this;
}

// Overwrites without freeing, so this node must own nothing when it is called.
void Content::take(Content& other) noexcept {
  // A node holds no pointer into itself: its bytes move it.
  std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(Content));
  other.set_scalar(Kind::Unit);
}

// Tests a container's block and not its count: one whose very first copy failed has a block but no
// items.
void Content::release() noexcept {
  if (is_text()) {
    if (small_.len == kHeapText) std::free(word_.text);
  } else if (is_container() && word_.items != nullptr) {
    for (std::size_t i = word_.count; i > 0; --i) word_.items[i - 1].~Content();
    std::free(word_.items);
  }
  set_scalar(Kind::Unit);
}

void Content::grow() {
  const std::size_t wanted = growth(std::size_t{word_.count} + 1);
  check_count(wanted);
  // Nodes move by their bytes, so the block grows with realloc: in place where the allocator
  // can, and a large block by remapping its pages rather than holding two copies at once.
  void* grown = std::realloc(static_cast<void*>(word_.items), wanted * sizeof(Content));
  // A failed realloc leaves the old block in place, still owned by this node.
  if (grown == nullptr) throw std::bad_alloc();
  word_.items = static_cast<Content*>(grown);
  word_.aux = 0;
}

ContentStack::~ContentStack() {
  for (std::size_t i = size_; i > 0; --i) data_[i - 1].~Content();
  std::free(data_);
}

void ContentStack::grow() {
  const std::size_t wanted = capacity_ < 64 ? 64 : capacity_ * 2;
  if (wanted > SIZE_MAX / sizeof(Content)) throw std::bad_alloc();
  void* grown = std::realloc(static_cast<void*>(data_), wanted * sizeof(Content));
  if (grown == nullptr) throw std::bad_alloc();
  data_ = static_cast<Content*>(grown);
  capacity_ = wanted;
}

// With five nodes on the stack and first at 2, the last three become the container and size_ drops
// to 2. It drops only after adopt() succeeds, so a throw leaves the nodes to the stack's
// destructor.
Content ContentStack::take(Content::Kind kind, std::size_t first) {
  Content c = Content::adopt(kind, data_ + first, size_ - first);
  size_ = first;
  return c;
}

bool operator==(const Content& a, const Content& b) {
  using Kind = Content::Kind;
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Kind::Unit:
    case Kind::None: return true;
    case Kind::Bool: return a.boolean() == b.boolean();
    case Kind::U64: return a.bits() == b.bits() && a.u64() == b.u64();
    case Kind::I64: return a.bits() == b.bits() && a.i64() == b.i64();
    // Compared by value: a NaN differs from itself, so a tree holding one is not equal to its own
    // copy.
    case Kind::F64: return a.f64() == b.f64();
    case Kind::String:
    case Kind::Bytes: return a.text() == b.text();
    case Kind::Seq:
    // Order counts: a map is a flat run of keys and values, so {a: 1, b: 2} and {b: 2, a: 1}
    // differ.
    case Kind::Map: {
      std::span<const Content> x = a.items();
      std::span<const Content> y = b.items();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (!(x[i] == y[i])) return false;
      }
      return true;
    }
  }
  return false;
}

decode::Found found_of(const Content& c) {
  using decode::Found;
  switch (c.kind()) {
    case Content::Kind::Unit: return Found::of(Found::Kind::Unit);
    case Content::Kind::None: return Found::of(Found::Kind::Option);
    case Content::Kind::Bool: return Found::boolean(c.boolean());
    case Content::Kind::U64: return Found::unsigned_integer(c.u64());
    case Content::Kind::I64: return Found::signed_integer(c.i64());
    case Content::Kind::F64: return Found::floating(c.f64());
    case Content::Kind::String: return Found::str(c.text());
    case Content::Kind::Bytes: return Found::of(Found::Kind::Bytes);
    case Content::Kind::Seq: return Found::of(Found::Kind::Seq);
    case Content::Kind::Map: return Found::of(Found::Kind::Map);
  }
  return Found::of(Found::Kind::Unit);
}

}  // namespace kvt::yaml
