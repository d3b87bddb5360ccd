#include "model_reading.hpp"

#include "json/read_reusing.hpp"
#include "semantic_registry/json_forms.hpp"

namespace kvt::semantic_registry::detail {

// Every step of the reading is inlined into this one function, down to the text reader's keys and
// strings: one model's reading is a few thousand steps, each a few instructions, and a call around
// each costs as much as the step. Only an optimized build does so: the function made is some
// 450 KB of code (every step copied at each of its places, the exact reading's messages included),
// and under AddressSanitizer, whose checks each copy carries, GCC takes over an hour to compile
// it. An unoptimized build would gain nothing from it, and a sanitized one would be slowed more by
// its checks than by the calls.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
[[gnu::flatten]]
#endif
json::Status read_model(json::TextReader& r, SemanticModel& model) {
  return json::read_reusing(r, model);
}

}  // namespace kvt::semantic_registry::detail
