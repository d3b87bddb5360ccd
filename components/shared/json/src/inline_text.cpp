#include "json/inline_text.hpp"

#include <cstdint>
#include <ostream>

namespace kvt::json {

std::ostream& operator<<(std::ostream& out, const InlineText& text) { return out << text.view(); }

Status Codec<InlineText>::read_into(TextReader& r, InlineText& out) {
  std::string_view text;
  KVT_TRY(detail::string_value_text(r, text));
  // A text without escapes is a view into the document: where the document goes on for the inline
  // size past its start, the bytes are taken in one fixed-size copy.
  const std::string_view document = r.text();
  const auto at = reinterpret_cast<std::uintptr_t>(text.data());
  const auto document_start = reinterpret_cast<std::uintptr_t>(document.data());
  if (at >= document_start && at - document_start + InlineText::kInline <= document.size()) {
    out.assign_with_slack(text);
  } else {
    out.assign(text);
  }
  return {};
}

Result<InlineText> Codec<InlineText>::read(const Value& v, Tree mode) {
  if (const String* s = v.as_string()) return InlineText(s->view());
  return fail(invalid_type_error(found(v, mode), "a string"));
}

}  // namespace kvt::json
