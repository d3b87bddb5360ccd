/*
 * Lowers UTF-8 text, with a short path for pure ASCII. Other text is first decoded into a vector
 * of code points, because the form of a capital sigma depends on its neighbours on both sides.
 * Each element is then encoded again through a special case or the one-to-one table. Bytes that
 * fail the decoder's checks travel through the vector marked as invalid and come out unchanged.
 */
#include "unicode_case/lowercase.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "decode/utf8.hpp"

namespace kvt::unicode_case {

namespace {

// The table of these must be sorted by from, as simple_lower searches it by halving.
struct CaseMapping {
  char32_t from;
  char32_t to;
};
// Both ends are inclusive. A table of ranges must be sorted and free of overlaps for in_ranges to
// work.
struct CodeRange {
  char32_t first;
  char32_t last;
};

#include "lowercase_tables.inc"

constexpr char32_t kCapitalSigma = 0x3A3;
constexpr char32_t kSmallSigma = 0x3C3;
constexpr char32_t kFinalSigma = 0x3C2;
constexpr char32_t kCapitalIWithDot = 0x130;
constexpr char32_t kInvalid = 0xFFFFFFFF;  // marks a byte that is not UTF-8; kept as is

template <size_t N>
bool in_ranges(const CodeRange (&table)[N], char32_t c) {
  // Finds the first range that starts after c, so only the one before it can hold c. With ranges
  // 10-20 and 30-40, 25 finds the second, and the first ends at 20, so the answer is false.
  auto it = std::upper_bound(std::begin(table), std::end(table), c,
                             [](char32_t v, const CodeRange& r) { return v < r.first; });
  return it != std::begin(table) && c <= std::prev(it)->last;
}

bool is_cased(char32_t c) { return in_ranges(kCased, c); }
bool is_case_ignorable(char32_t c) { return in_ranges(kCaseIgnorable, c); }

char32_t simple_lower(char32_t c) {
  auto it = std::lower_bound(std::begin(kLowercase), std::end(kLowercase), c,
                             [](const CaseMapping& m, char32_t v) { return m.from < v; });
  return it != std::end(kLowercase) && it->from == c ? it->to : c;
}

struct Decoded {
  char32_t code;
  unsigned char byte;  // the raw byte when code is kInvalid
};

std::vector<Decoded> decode(std::string_view text) {
  std::vector<Decoded> out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length; 0 marks a byte that cannot start one.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len != 0 && i + len <= text.size();
    for (size_t k = 1; ok && k < len; ++k) {
      auto cont = static_cast<unsigned char>(text[i + k]);
      if ((cont & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cont & 0x3F);
    }
    if (ok) {
      out.push_back({c, 0});
      i += len;
    } else {
      out.push_back({kInvalid, b});
      // Only one byte is given up, so decoding resumes at the very next one: after E2 41, the 41
      // is still read as 'A' and lowered.
      ++i;
    }
  }
  return out;
}

// Final_Sigma: a cased letter before (skipping case-ignorable ones) and none after.
bool is_final_sigma(const std::vector<Decoded>& text, size_t at) {
  // The first element that is not case-ignorable decides. An invalid byte ends the search with
  // false, as does the end of the text.
  auto cased_then = [&](auto first, auto last) {
    for (auto it = first; it != last; ++it) {
      if (it->code != kInvalid && is_case_ignorable(it->code)) continue;
      return it->code != kInvalid && is_cased(it->code);
    }
    return false;
  };
  // The reverse iterator starts at the element just before the sigma: with size 3 and at 1, it
  // skips two and points to index 0.
  bool before = cased_then(text.rbegin() + static_cast<std::ptrdiff_t>(text.size() - at), text.rend());
  return before && !cased_then(text.begin() + static_cast<std::ptrdiff_t>(at + 1), text.end());
}

}  // namespace

std::string to_lowercase(std::string_view text) {
  // Empty text also takes this path and comes back empty.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  std::vector<Decoded> decoded = decode(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < decoded.size(); ++i) {
    char32_t c = decoded[i].code;
    if (c == kInvalid) {
      out += static_cast<char>(decoded[i].byte);
    } else if (c == kCapitalSigma) {
      decode::append_utf8(out, is_final_sigma(decoded, i) ? kFinalSigma : kSmallSigma);
    } else if (c == kCapitalIWithDot) {
      // One code point becomes two here, which the one-to-one table cannot express.
      out += 'i';
      decode::append_utf8(out, 0x307);
    } else {
      decode::append_utf8(out, simple_lower(c));
    }
  }
  return out;
}

}  // namespace kvt::unicode_case
