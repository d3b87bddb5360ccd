#include "dp_api_client/models/event.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "json/byte_scan.hpp"
#include "json/json.hpp"
#include "records_declare/name_table.hpp"
#include "result/try.hpp"

namespace kvt::json {

namespace {

using dp_api_client::models::EventContent;
using Base = records::UnionTable<EventContent>::Base;
constexpr std::size_t kArms = std::variant_size_v<Base>;

// The tag word of each arm, in the order of the alternatives.
constexpr auto kTags = []<std::size_t... I>(std::index_sequence<I...>) {
  return std::array<std::string_view, kArms>{
      decltype(std::declval<std::variant_alternative_t<I, Base>>().type)::word...};
}(std::make_index_sequence<kArms>{});

// The keys of every arm's record (all arms share one table), for the readers here that look at
// the members before handing an arm to it.
using FirstArm = std::variant_alternative_t<0, Base>;
constexpr std::string_view kTypeKey = records::key_of<&FirstArm::type>();
constexpr std::string_view kDataKey = records::key_of<&FirstArm::data>();

Error no_match() { return Error::data(decode::no_untagged_variant(records::UnionOf<EventContent>::name)); }

// The one "type" member of an object, or the second of a two-element list: where an arm looks for
// its tag. None when no arm could find one.
const Value* tag_value(const Value& content) {
  if (const Object* o = content.as_object()) {
    const Value* tag = nullptr;
    for (const Member& m : *o) {
      if (m.key != kTypeKey) continue;
      if (tag != nullptr) return nullptr;  // a repeated tag fails every arm
      tag = &m.value;
    }
    return tag;
  }
  if (const Array* a = content.as_array(); a != nullptr && a->size() == 2) return &(*a)[1];
  return nullptr;
}

constexpr records::NameTable<kArms> kArmOfTag = [] {
  std::array<int, kArms> arms{};
  for (std::size_t arm = 0; arm < kArms; ++arm) arms[arm] = static_cast<int>(arm);
  return records::NameTable<kArms>(kTags, arms);
}();

std::optional<std::size_t> arm_of_word(std::string_view word) {
  const int arm = kArmOfTag.find(word);
  if (arm < 0) return std::nullopt;
  return static_cast<std::size_t>(arm);
}

// The arm that an object's first "type" member names as a plain string, found by skipping the
// members before it without keeping them; the reading stops there, as the arm's own reading refuses
// a repeated tag. None where the text alone does not decide: no tag, an unknown word, a tag in its
// one-key object form, or text that the exact reading must describe.
std::optional<std::size_t> arm_named_in_text(TextReader& r) {
  if (!r.enter()) return std::nullopt;
  r.eat();
  TextReader::Map map(r);
  auto arm = [&]() -> std::optional<std::size_t> {
    for (;;) {
      std::string_view key;
      auto more = map.next_key(key);
      if (!more || !*more || !map.colon()) return std::nullopt;
      if (key != kTypeKey) {
        if (!r.skip_value(true)) return std::nullopt;
        continue;
      }
      if (r.peek_ws() != '"') return std::nullopt;
      r.eat();
      auto word = r.parse_string();
      if (!word) return std::nullopt;
      return arm_of_word(*word);
    }
  }();
  r.leave();
  return arm;
}

// The object at the reader read as `arm` straight from the text. Values the arm skips are held to
// the depth a kept value would be, so that nothing passes here that the exact reading refuses.
Result<EventContent> arm_from_text(TextReader& r, std::size_t arm) {
  return detail::with_alternative<EventContent, kArms>(arm, [&](auto i) -> Result<EventContent> {
    using A = std::variant_alternative_t<decltype(i)::value, Base>;
    Result<EventContent> out(std::in_place, std::in_place_index<decltype(i)::value>);
    A& alternative = std::get<decltype(i)::value>(*out);
    KVT_TRY(r.in_object<void>([&](TextReader::Map& map) {
      return RecordCodec<A>::fill_from_map(map, alternative, std::nullopt, true);
    }));
    return out;
  });
}

// The members after the tag of an object whose tag came first, read into `arm` of `out`: "data"
// once, no second tag, anything else skipped within the depth a kept value would have. False where
// the arm's own reading would fail (or the text must be described exactly), for the exact reading.
bool read_after_tag(TextReader::Map& map, std::size_t arm, EventContent& out) {
  auto read = detail::with_alternative<bool, kArms>(arm, [&](auto i) -> Result<bool> {
    auto& alternative = out.template emplace<decltype(i)::value>();
    TextReader& r = map.reader();
    bool data = false;
    for (;;) {
      std::string_view key;
      auto more = map.next_key(key);
      if (!more) return false;
      if (!*more) return data;
      if (key == kTypeKey || (key == kDataKey && data) || !map.colon()) return false;
      if (key == kDataKey) {
        if (!json::read_into(r, alternative.data)) return false;
        data = true;
      } else if (!r.skip_value(true)) {
        return false;
      }
    }
  });
  return read && *read;
}

// The usual content, an object whose first member is its tag as a plain string that names an arm,
// read straight into `out` with the tag taken once. False (the reader anywhere inside the object,
// `out` holding any arm) where that is not the form or the arm refuses the rest.
bool read_tag_first(TextReader& r, EventContent& out) {
  if (!r.enter()) return false;
  r.eat();
  TextReader::Map map(r);
  const bool read = [&] {
    std::string_view key;
    auto more = map.next_key(key);
    if (!more || !*more || key != kTypeKey || !map.colon() || r.peek_ws() != '"') return false;
    r.eat();
    auto word = r.parse_string();
    if (!word) return false;
    const std::optional<std::size_t> arm = arm_of_word(*word);
    return arm && read_after_tag(map, *arm, out);
  }();
  r.leave();
  return read && r.end_map();
}

// The content's own object is the third level of an event list (the list, the event, the
// content). Counted from a shallower place, the check below would only send more content the exact
// way, which holds the reader's true limit.
constexpr int kContentLevel = 3;
// The content's own level and those below it that a kept value may reach.
constexpr int kDeepest = kRecursionLimit - kContentLevel;

// How many bytes of `text` open an array or an object, strings included: a bound on how deep its
// values nest, taken sixteen bytes at a time. '[' and '{' differ in one bit, which the test sets.
std::size_t opening_bytes(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  std::size_t count = 0;
#if defined(__SSE2__)
  for (; end - p >= byte_scan::kWidth; p += byte_scan::kWidth) {
    const __m128i v = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8(0x20));
    count += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('{'))))));
  }
#endif
  for (; p < end; ++p) count += (static_cast<unsigned char>(*p) | 0x20) == '{';
  return count;
}

// Whether a complete object, `text`, keeps its arrays and objects within the nesting limit of
// kept values. Going past it takes an opening and a closing byte for each level, so most content is
// too short to, or opens fewer brackets than the limit allows; the rest is walked with its depth
// counted, strings passed over sixteen bytes at a time up to their closing quote (an escaped
// character is stepped over).
bool nests_within_limit(std::string_view text) {
  constexpr std::size_t kOpens = kDeepest;  // as many levels as may be open at once
  if (text.size() < 2 * (kOpens + 1) || opening_bytes(text) <= kOpens) return true;
  const char* p = text.data();
  const char* const end = p + text.size();
  int depth = 0;
  while (p < end) {
    switch (*p++) {
      case '"':
        for (;;) {
          if (end - p >= byte_scan::kWidth) {
            const std::uint32_t stop = byte_scan::string_stops(p, false);
            if (stop == 0) {
              p += byte_scan::kWidth;
              continue;
            }
            p += byte_scan::first(stop);
          }
          if (p >= end) return false;
          const char c = *p++;
          if (c == '"') break;
          if (c == '\\') ++p;
        }
        break;
      case '[':
      case '{':
        if (++depth > kDeepest) return false;
        break;
      case ']':
      case '}':
        if (--depth == 0) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

// The object at the reader read straight from the text, as the usual forms allow (the tag first,
// or a plain-string tag anywhere): false (the reader anywhere inside the object, `out` holding any
// arm) where the text alone does not decide or the arm refuses it.
bool read_from_text(TextReader& r, EventContent& out) {
  const std::size_t start = r.index();
  if (read_tag_first(r, out)) return true;
  r.rewind(start);
  const std::optional<std::size_t> arm = arm_named_in_text(r);
  r.rewind(start);
  if (!arm) return false;
  auto content = arm_from_text(r, *arm);
  if (!content) return false;
  out = std::move(*content);
  return true;
}

}  // namespace

// Usually the content is an object whose tag is a plain string: its arm is read straight from the
// text, without a tree; where the tag comes first, it is read once and the arm read on from there.
// Whatever that reading refuses is read again the exact way (the whole content kept, then the arm
// its tag names), which gives the messages and positions; what it accepts, the exact way accepts
// alike, with the same result. The payload readers skip the keys they do not know at any depth,
// which the exact way refuses at the nesting limit: content that the text read shows to nest that
// deep is read again the exact way too.
Status Codec<EventContent>::read_into(TextReader& r, EventContent& out) {
  KVT_TRY_ASSIGN(c, detail::start_of_value(r));
  if (c == '{') {
    const std::size_t start = r.index();
    if (read_from_text(r, out) && nests_within_limit(r.text().substr(start, r.index() - start))) return {};
    r.rewind(start);
  }
  KVT_TRY_ASSIGN(content, r.parse_value(Duplicates::keep));
  auto exact = read(content, Tree::buffered);
  if (!exact) return fail(r.fix(std::move(exact.error())));
  out = std::move(*exact);
  return {};
}

Result<EventContent> Codec<EventContent>::read(TextReader& r) {
  Result<EventContent> out(std::in_place);
  KVT_TRY(read_into(r, *out));
  return out;
}

Result<EventContent> Codec<EventContent>::read(const Value& content, Tree) {
  const Value* tag = tag_value(content);
  if (tag == nullptr) return fail(no_match());
  const std::optional<std::size_t> arm = arm_of_word(dp_api_client::models::tag_word(*tag));
  if (!arm) return fail(no_match());
  return detail::with_alternative<EventContent, kArms>(*arm, [&](auto i) -> Result<EventContent> {
    using A = std::variant_alternative_t<decltype(i)::value, Base>;
    auto a = Codec<A>::read(content, Tree::buffered);
    if (!a) return fail(no_match());
    return EventContent(std::in_place_index<decltype(i)::value>, std::move(*a));
  });
}

}  // namespace kvt::json
