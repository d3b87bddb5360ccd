#include "regex/pattern.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace kvt::regex {

namespace {

struct MatchDataDeleter {
  void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};

// One match-data block per thread, shared by every pattern: a match reports only whether it
// matched, so a single pair of offsets is enough and no call allocates.
pcre2_match_data* thread_match_data() {
  thread_local std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(pcre2_match_data_create(1, nullptr));
  return data.get();
}

// Bounds the work one search may do, so that no text makes a match run for long.
struct MatchLimits {
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  MatchLimits() {
    if (context != nullptr) {
      pcre2_set_match_limit(context, 10'000'000);
      pcre2_set_heap_limit(context, 64 * 1024);  // KiB
    }
  }
  ~MatchLimits() { pcre2_match_context_free(context); }
};

pcre2_match_context* match_context() {
  static MatchLimits limits;
  return limits.context;
}

}  // namespace

Pattern::Pattern(std::string_view source) : source_(source) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // DOLLAR_ENDONLY: `$` matches only at the very end, as in ECMAScript without the m flag. Without
  // PCRE2_UTF the subject is matched byte by byte, so ASCII classes never take other characters.
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source_.data()), source_.size(), PCRE2_DOLLAR_ENDONLY, &error,
                        &offset, nullptr);
}

Pattern::~Pattern() { pcre2_code_free(static_cast<pcre2_code*>(code_)); }

bool Pattern::search(std::string_view text) const {
  if (code_ == nullptr) return false;
  pcre2_match_data* data = thread_match_data();
  if (data == nullptr) return false;
  // An empty view may carry no pointer, which PCRE2 refuses even with length 0.
  const char* subject = text.data() != nullptr ? text.data() : "";
  int rc = pcre2_match(static_cast<const pcre2_code*>(code_), reinterpret_cast<PCRE2_SPTR>(subject), text.size(), 0, 0,
                       data, match_context());
  // 0 means the offsets did not fit the block; it is still a match.
  return rc >= 0;
}

}  // namespace kvt::regex
