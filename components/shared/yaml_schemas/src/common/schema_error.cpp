#include "yaml_schemas/common/schema_error.hpp"

namespace kvt::yaml_schemas {

namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace

std::string FieldValidationError::text() const {
  return std::visit(
      Overloaded{
          [](const InvalidValue& e) { return "Required field " + e.field + " has an invalid value, found: `" + e.value + "`"; },
          [](const ShouldNotBePresent& e) { return "Field " + e.field + " shouldn't be present: " + e.reason; },
          [](const Missing& e) { return "Required field " + e.field + " is missing"; },
          [](const Duplicated& e) { return "Field " + e.field + " is duplicated with value: " + e.value; },
          [](const BadValue& e) { return "Field " + e.field + " has an bad value `" + e.value + ": `" + e.reason + "`"; },
      },
      kind);
}

std::string YamlSchemaError::text() const {
  return std::visit(Overloaded{
                        [](const Field& e) { return e.error.text(); },
                        [](const OpenFile& e) { return "Error opening file: " + utf8_lossy(e.path); },
                        [](const ParseYaml& e) {
                          return "Unable to parse yaml in file: " + utf8_lossy(e.path) + " " + e.error.text();
                        },
                    },
                    kind);
}

std::string utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < n) {
    unsigned char c = byte(i);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The length of the sequence and the range its second byte must fall in (RFC 3629).
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    }
    if (len == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    // Take the longest valid prefix; an incomplete sequence is replaced once.
    std::size_t k = 1;
    while (k < len && i + k < n) {
      unsigned char b = byte(i + k);
      unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
      if (b < min || b > max) break;
      ++k;
    }
    if (k == len) {
      out.append(bytes.substr(i, len));
    } else {
      out += kReplacement;
    }
    i += k;
  }
  return out;
}

}  // namespace kvt::yaml_schemas
