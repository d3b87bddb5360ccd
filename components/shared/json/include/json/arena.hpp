#pragma once
// The memory of a parsed document's arrays and objects.
//
// A document read from text needs one block per array and object; taking each from the general
// allocator, and giving each back, cost more than the reading itself. The reader takes them from
// one arena instead: large chunks, handed out by moving a pointer, freed all at once.
//
// Every block (and every long text) taken from an arena holds a reference to it, so that a value
// moved out of its document keeps its memory alive after the document is gone; the arena goes when
// the last block does. Only the reader that builds the document allocates from its arena, before the document is
// handed to anyone, and counts the blocks it hands out in a plain counter; `publish` adds them to
// the shared count when it is done, so that building costs no atomic operation per block.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace kvt::json::detail {

class Arena {
 public:
  // A new arena; the caller holds one reference, given back with `release`.
  static Arena* create();

  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // `bytes` of memory aligned to 8, holding one reference to the arena. Only the builder of the
  // document may allocate, and only before `publish`.
  void* allocate(std::size_t bytes) {
    bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
    if (static_cast<std::size_t>(end_ - top_) < bytes) grow(bytes);
    void* out = top_;
    top_ += bytes;
    ++unpublished_;
    return out;
  }

  // Makes the references of the blocks allocated so far count for every thread.
  void publish() {
    if (unpublished_ != 0) {
      refs_.fetch_add(unpublished_, std::memory_order_relaxed);
      unpublished_ = 0;
    }
  }

  // Gives back one reference: a block's, or the creator's. The last one frees the arena.
  void release() noexcept {
    if (unpublished_ != 0) {
      // Still being built, by this thread alone: a block of a partly built document.
      --unpublished_;
      return;
    }
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy();
  }

 private:
  // What the values of a document need (pointers and 64-bit numbers); finer than the general
  // allocator's, so that small blocks and texts waste less.
  static constexpr std::size_t kAlign = 8;
  static constexpr std::size_t kFirstChunk = 256;
  static constexpr std::size_t kLargestChunk = std::size_t{4} << 20;

  struct Chunk {
    Chunk* next;
    std::size_t size;
  };

  Arena() = default;
  ~Arena() = default;
  void grow(std::size_t bytes);
  void destroy() noexcept;

  std::atomic<std::size_t> refs_{1};
  std::size_t unpublished_ = 0;
  Chunk* chunks_ = nullptr;
  char* top_ = nullptr;
  char* end_ = nullptr;
  std::size_t next_chunk_ = kFirstChunk;
};

}  // namespace kvt::json::detail
