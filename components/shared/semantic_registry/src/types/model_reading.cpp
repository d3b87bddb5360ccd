#include "model_reading.hpp"

#include "json/read_reusing.hpp"
#include "semantic_registry/json_forms.hpp"

namespace kvt::semantic_registry::detail {

// Every step of the reading is inlined into this one function, down to the text reader's keys and
// strings: one model's reading is a few thousand steps, each a few instructions, and a call around
// each costs as much as the step. Only an optimized build without sanitizers does so. The function
// made is some 450 KB of code (each step copied at every place it is reached from, the exact
// reading's messages included), and under AddressSanitizer or UndefinedBehaviorSanitizer, whose
// checks every copy carries, GCC takes over an hour to compile it; a sanitized build is slowed by
// its checks far more than by the calls, and an unoptimized one gains nothing. (GCC tells the
// source of AddressSanitizer alone; the build defines KVT_SANITIZED under any sanitizer.)
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__) && !defined(KVT_SANITIZED)
[[gnu::flatten]]
#endif
json::Status read_model(json::TextReader& r, SemanticModel& model) {
  return json::read_reusing(r, model);
}

}  // namespace kvt::semantic_registry::detail
