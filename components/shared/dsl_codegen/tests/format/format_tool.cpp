// Formats each module given on standard input, modules separated by a line holding only "\x1e",
// and prints the results in the same framing ("\x15" alone for a module the formatter refused).
#include <iostream>
#include <iterator>
#include <string>

#include "dsl_codegen/format/format_module.hpp"

int main() {
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  const std::string sep = "\x1e\n";
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find(sep, start);
    if (end == std::string::npos) end = input.size();
    auto out = kvt::dsl_codegen::format::format_module(std::string_view(input).substr(start, end - start));
    std::cout << (out ? *out : std::string("\x15\n")) << sep;
    start = end + sep.size();
  }
}
