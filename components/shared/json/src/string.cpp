/*
 * Stores and prints the text of a JSON string, copying what exceeds kShort bytes to the heap.
 */
#include "json/string.hpp"

#include <ostream>
#include <stdexcept>

namespace kvt::json {

void String::check_size(std::size_t n) {
  // A length must fit in 48 bits: 2^48 - 1 passes, 2^48 throws.
  if (n >> 48 != 0) throw std::length_error("json string too long");
}

void String::assign(std::string_view text) {
  if (text.size() <= kShort) {
    set_short(text);
    return;
  }
  check_size(text.size());
  char* memory = static_cast<char*>(::operator new(text.size()));
  std::memcpy(memory, text.data(), text.size());
  set_long(kHeap, memory, text.size());
}

std::ostream& operator<<(std::ostream& out, const String& text) { return out << text.view(); }

}  // namespace kvt::json
