#pragma once
// When the interpreter ends, a daemon thread that next asks for the interpreter lock is ended by a
// forced unwind (glibc's thread exit) that runs the destructors of every native frame it is in,
// while the thread does not hold the lock. Those destructors must then leave Python objects
// alone: a reference count changed without the lock races with the thread that ends the
// interpreter, and freeing an object touches the allocator's shared state. The objects leak, and
// the process is about to end.
#include <atomic>

namespace kvt::python_binding {

namespace detail {
// Set by an exit hook that runs on the ending thread, before any daemon thread can be ended.
extern std::atomic<bool> interpreter_ending;
bool on_ending_thread() noexcept;
}  // namespace detail

// False only on a thread that the ending interpreter has cut off from the lock.
inline bool may_touch_objects() noexcept {
  return !detail::interpreter_ending.load(std::memory_order_relaxed) || detail::on_ending_thread();
}

}  // namespace kvt::python_binding
