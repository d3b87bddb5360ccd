#pragma once
// The interrupt check of long work: readers and writers that may run for seconds on a large input
// ask it every so often (every MiB of text, every few thousand events) and stop when it says so,
// failing with their own "interrupted" error.
//
// The check knows why the work must stop and keeps the reason: the Python module installs one that
// handles pending signals, and a Ctrl-C's KeyboardInterrupt is what its caller then raises, never
// the reader's error. The readers themselves know nothing of Python: without an installed check
// (fuzz targets, C++ tests) they never stop.
//
//   interrupt::Check check = interrupt::installed();   // once per read
//   if (check != nullptr && check()) return fail(Error::interrupted());
#include <atomic>

namespace kvt::interrupt {

// True when the work must stop now. Once it has said so, it keeps saying so until the reason has
// reached the caller, so that work retried after the stop (a fast reading read again the exact
// way) stops too.
using Check = bool (*)();

namespace detail {
inline std::atomic<Check> g_installed{nullptr};
}  // namespace detail

// The check readers take when they start; null (never stop) until one is installed.
inline Check installed() { return detail::g_installed.load(std::memory_order_relaxed); }

// Installs the process's check (the embedding program does so once, before any reading).
inline void install(Check check) { detail::g_installed.store(check, std::memory_order_relaxed); }

// Asks `check` (none: never stop).
inline bool stop_requested(Check check) { return check != nullptr && check(); }

}  // namespace kvt::interrupt
