#include "decode/bounded_quote.hpp"

namespace kvt::decode {

namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void append_bounded(std::string& out, std::string_view text, std::size_t limit) {
  if (text.size() <= limit) {
    out.append(text);
    return;
  }
  // A UTF-8 character is at most four bytes long: the cut moves back at most three, also in text
  // that is not UTF-8.
  std::size_t cut = limit;
  for (int back = 0; back < 3 && cut > 0 && continuation(text[cut]); ++back) --cut;
  if (continuation(text[cut])) cut = limit;
  out.append(text.substr(0, cut));
  out += "... (";
  out += std::to_string(text.size() - cut);
  out += " more bytes)";
}

std::string bounded(std::string_view text, std::size_t limit) {
  std::string out;
  append_bounded(out, text, limit);
  return out;
}

}  // namespace kvt::decode
