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

  // A sealed arena holds a document exactly as its reader built it: every container and long text
  // of it lives in the arena and is reached from the document's outermost container alone, which
  // holds the only way in. Ending that container then ends the document at once, without visiting
  // each of its parts to give back their references: a visit that cost as much as a tenth of the
  // reading. Anything that could change the document, or take a part out of it, first asks a block
  // of it for access that is not read-only, which unseals the arena for good (json/block.hpp).
  //
  // The reader seals the arena when it is done, unless a part of the document holds memory of its
  // own (the hash index of a large object), which only the visit gives back.
  void seal() noexcept {
    if (!holds_outside_memory_) sealed_.store(true, std::memory_order_relaxed);
  }
  void hold_outside_memory() noexcept { holds_outside_memory_ = true; }
  [[nodiscard]] bool sealed() const noexcept { return sealed_.load(std::memory_order_relaxed); }
  void unseal() noexcept {
    // Read first: parts of one document may be changed on several threads, and a store to a line
    // they all read would bounce between their caches.
    if (sealed()) sealed_.store(false, std::memory_order_relaxed);
  }
  // Ends a sealed document: only its outermost container, ending, may call this.
  void end_sealed() noexcept { destroy(); }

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
  std::atomic<bool> sealed_{false};
  bool holds_outside_memory_ = false;
  std::size_t unpublished_ = 0;
  Chunk* chunks_ = nullptr;
  char* top_ = nullptr;
  char* end_ = nullptr;
  std::size_t next_chunk_ = kFirstChunk;
};

}  // namespace kvt::json::detail
