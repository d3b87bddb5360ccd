#pragma once
// The YAML writer, on libyaml's emitter: one document with implicit start and end (no "---" or
// "..." line), block style, empty mappings and sequences as {} and [], text with a line break as a
// literal block, no line width limit, characters outside ASCII unescaped. Text holding U+2028 or
// U+2029, which YAML 1.1 readers take for line breaks and YAML 1.2 readers do not, is
// double-quoted with those written \L and \P. Text that would read back as something else
// when written plain is single-quoted: empty, null words, booleans, anything with the form of a
// number, 0-prefixed digits, and what YAML 1.1 readers take for another type or refuse (yes, no,
// on, off, y, n; "=" and "<<"; numbers with "_"; base-60 numbers such as 12:30; dates and
// timestamps). Other text is left to the emitter, which quotes what it cannot write plain.
//
// Every operation returns false once the emitter has failed; `error()` then says why. The method
// names form the writer "sink" that record writers drive (see records_declare/write.hpp).
//
// A large value takes a while to write: the emitter asks the interrupt check every few thousand
// events and fails with Error::interrupted() when it says stop (Ctrl-C).
#include <cstdint>
#include <string>
#include <string_view>

#include "interrupt/check.hpp"
#include "yaml/error.hpp"

namespace kvt::yaml {

class Emitter {
 public:
  explicit Emitter(interrupt::Check interrupt = interrupt::installed());
  ~Emitter();
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  bool begin_map(std::size_t entries);  // 0 entries: written {}
  bool key(std::string_view text) { return str(text); }
  bool end_map();
  bool begin_seq(std::size_t items);  // 0 items: written []
  bool end_seq();
  bool str(std::string_view text);
  bool boolean(bool value);
  bool u64(std::uint64_t value);
  bool i64(std::int64_t value);
  bool f64(double value);
  bool null();
  // Writes the next node with the local tag "!name" (the YAML form of a tagged enumeration value).
  bool tag_next(std::string_view name);

  // Ends the document and returns the text.
  Result<std::string> finish();
  [[nodiscard]] bool ok() const { return failed_.empty(); }
  [[nodiscard]] Error error() const { return interrupted_ ? Error::interrupted() : Error::io(failed_); }

 private:
  bool scalar(std::string_view text, int style);
  bool emit(void* event);
  bool flush();  // hands what the emitter holds to out_
  struct Impl;
  Impl* impl_;
  std::string out_;
  std::string failed_;
  std::string pending_tag_;
  interrupt::Check interrupt_;
  std::size_t events_until_check_;
  bool interrupted_ = false;
};

// The plain or quoted form that keeps `text` a text when read back (see above); exposed for the
// writers of other formats that share the rule.
bool needs_single_quotes(std::string_view text);

// A float as the writer shows it: shortest round-trip digits, ".0" on integral values, an exponent
// beyond 16 digits ("1e20", "1.5e-7"), ".inf", "-.inf", ".nan".
std::string format_yaml_float(double value);

}  // namespace kvt::yaml
