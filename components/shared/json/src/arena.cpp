#include "json/arena.hpp"

#include <algorithm>
#include <mutex>

namespace kvt::json::detail {

namespace {

// Large documents take their memory in chunks of the largest size. Handing such chunks back to
// the system and taking fresh ones for the next document costs a page fault per page, which
// doubled the time of reading a large document; a few freed chunks are kept for the next one.
constexpr std::size_t kKeptChunks = 8;

struct KeptChunks {
  std::mutex mutex;
  void* chunks[kKeptChunks] = {};
  std::size_t count = 0;
};

KeptChunks& kept() {
  static KeptChunks& k = *new KeptChunks;  // never destroyed: arenas may end after static destructors
  return k;
}

void* take_chunk(std::size_t size, std::size_t largest) {
  if (size == largest) {
    KeptChunks& k = kept();
    std::lock_guard lock(k.mutex);
    if (k.count != 0) return k.chunks[--k.count];
  }
  return ::operator new(size);
}

void give_chunk(void* chunk, std::size_t size, std::size_t largest) {
  if (size == largest) {
    KeptChunks& k = kept();
    std::lock_guard lock(k.mutex);
    if (k.count < kKeptChunks) {
      k.chunks[k.count++] = chunk;
      return;
    }
  }
  ::operator delete(chunk);
}

}  // namespace

// The arena and its first chunk are one allocation: most documents read from text are small (a
// union's members, a payload's object), and a second allocation, with its free, cost them as much
// as the reading.
Arena* Arena::create() {
  void* memory = ::operator new(sizeof(Arena) + kFirstChunk);
  auto* arena = ::new (memory) Arena();
  arena->top_ = reinterpret_cast<char*>(arena) + sizeof(Arena);
  arena->end_ = arena->top_ + kFirstChunk;
  arena->next_chunk_ = kFirstChunk * 2;
  return arena;
}

void Arena::grow(std::size_t bytes) {
  // Chunks double up to a limit, so that a small document takes little and a large one few chunks.
  std::size_t size = std::max(next_chunk_, bytes + sizeof(Chunk) + kAlign);
  next_chunk_ = std::min(next_chunk_ * 2, kLargestChunk);
  auto* chunk = static_cast<Chunk*>(take_chunk(size, kLargestChunk));
  chunk->next = chunks_;
  chunk->size = size;
  chunks_ = chunk;
  char* start = reinterpret_cast<char*>(chunk) + sizeof(Chunk);
  auto misalign = reinterpret_cast<std::uintptr_t>(start) & (kAlign - 1);
  if (misalign != 0) start += kAlign - misalign;
  top_ = start;
  end_ = reinterpret_cast<char*>(chunk) + size;
}

void Arena::destroy() noexcept {
  for (Chunk* chunk = chunks_; chunk != nullptr;) {
    Chunk* next = chunk->next;
    give_chunk(chunk, chunk->size, kLargestChunk);
    chunk = next;
  }
  this->~Arena();
  ::operator delete(static_cast<void*>(this));
}

}  // namespace kvt::json::detail
