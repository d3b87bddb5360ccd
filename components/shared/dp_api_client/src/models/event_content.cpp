#include <array>
#include <cstddef>

#include "dp_api_client/models/event.hpp"
#include "json/json.hpp"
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

Error no_match() { return Error::data(decode::no_untagged_variant(records::UnionOf<EventContent>::name)); }

// The one "type" member of an object, or the second of a two-element list: where an arm looks for
// its tag. None when no arm could find one.
const Value* tag_value(const Value& content) {
  if (const Object* o = content.as_object()) {
    const Value* tag = nullptr;
    for (const Member& m : *o) {
      if (m.key != "type") continue;
      if (tag != nullptr) return nullptr;  // a repeated tag fails every arm
      tag = &m.value;
    }
    return tag;
  }
  if (const Array* a = content.as_array(); a != nullptr && a->size() == 2) return &(*a)[1];
  return nullptr;
}

}  // namespace

Result<EventContent> Codec<EventContent>::read(TextReader& r) {
  KVT_TRY_ASSIGN(content, r.parse_value(Duplicates::keep));
  auto out = read(content, Tree::buffered);
  if (!out) return fail(r.fix(std::move(out.error())));
  return out;
}

Result<EventContent> Codec<EventContent>::read(const Value& content, Tree) {
  const Value* tag = tag_value(content);
  if (tag == nullptr) return fail(no_match());
  const std::string_view word = dp_api_client::models::tag_word(*tag);
  std::size_t arm = 0;
  while (arm < kArms && kTags[arm] != word) ++arm;
  if (arm == kArms) return fail(no_match());
  return detail::with_alternative<EventContent, kArms>(arm, [&](auto i) -> Result<EventContent> {
    using A = std::variant_alternative_t<decltype(i)::value, Base>;
    auto a = Codec<A>::read(content, Tree::buffered);
    if (!a) return fail(no_match());
    return EventContent(std::in_place_index<decltype(i)::value>, std::move(*a));
  });
}

}  // namespace kvt::json
