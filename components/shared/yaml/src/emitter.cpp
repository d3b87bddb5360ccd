#include "yaml/emitter.hpp"

#include <yaml.h>

#include <charconv>
#include <cmath>
#include <utility>

#include "yaml/scalar.hpp"
#include "yaml11_forms.hpp"

namespace kvt::yaml {

struct Emitter::Impl {
  yaml_emitter_t emitter;
};

namespace {

// Events emitted between two questions to the interrupt check: a few milliseconds of writing.
constexpr std::size_t kEmittedEventsPerInterruptCheck = 4096;

int write_handler(void* data, unsigned char* buffer, size_t size) {
  static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
  return 1;
}

}  // namespace

Emitter::Emitter(interrupt::Check interrupt)
    : impl_(new Impl), interrupt_(interrupt), events_until_check_(kEmittedEventsPerInterruptCheck) {
  if (yaml_emitter_initialize(&impl_->emitter) == 0) {
    failed_ = "could not initialise the YAML emitter";
    delete impl_;
    impl_ = nullptr;
    return;
  }
  yaml_emitter_set_output(&impl_->emitter, &write_handler, &out_);
  yaml_emitter_set_unicode(&impl_->emitter, 1);
  yaml_emitter_set_width(&impl_->emitter, -1);
  yaml_event_t event;
  yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING);
  if (!emit(&event)) return;
  yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1);
  emit(&event);
}

Emitter::~Emitter() {
  if (impl_ != nullptr) {
    yaml_emitter_delete(&impl_->emitter);
    delete impl_;
  }
}

bool Emitter::emit(void* event) {
  auto* ev = static_cast<yaml_event_t*>(event);
  if (!failed_.empty() || impl_ == nullptr) {
    yaml_event_delete(ev);
    return false;
  }
  if (--events_until_check_ == 0) [[unlikely]] {
    events_until_check_ = kEmittedEventsPerInterruptCheck;
    if (interrupt::stop_requested(interrupt_)) {
      yaml_event_delete(ev);
      failed_ = "interrupted";
      interrupted_ = true;
      return false;
    }
  }
  if (yaml_emitter_emit(&impl_->emitter, ev) == 0) {
    failed_ = impl_->emitter.problem != nullptr ? impl_->emitter.problem : "emitter error";
    return false;
  }
  return true;
}

namespace {

yaml_char_t* tag_or_null(std::string& tag) {
  return tag.empty() ? nullptr : reinterpret_cast<yaml_char_t*>(tag.data());
}

}  // namespace

bool Emitter::tag_next(std::string_view name) {
  pending_tag_ = "!";
  pending_tag_.append(name);
  return ok();
}

bool Emitter::begin_map(std::size_t entries) {
  if (!ok()) return false;
  yaml_event_t event;
  std::string tag = std::exchange(pending_tag_, {});
  yaml_mapping_start_event_initialize(&event, nullptr, tag_or_null(tag), tag.empty() ? 1 : 0,
                                      entries == 0 ? YAML_FLOW_MAPPING_STYLE : YAML_BLOCK_MAPPING_STYLE);
  return emit(&event);
}

bool Emitter::end_map() {
  if (!ok()) return false;
  yaml_event_t event;
  yaml_mapping_end_event_initialize(&event);
  return emit(&event);
}

bool Emitter::begin_seq(std::size_t items) {
  if (!ok()) return false;
  yaml_event_t event;
  std::string tag = std::exchange(pending_tag_, {});
  yaml_sequence_start_event_initialize(&event, nullptr, tag_or_null(tag), tag.empty() ? 1 : 0,
                                       items == 0 ? YAML_FLOW_SEQUENCE_STYLE : YAML_BLOCK_SEQUENCE_STYLE);
  return emit(&event);
}

bool Emitter::end_seq() {
  if (!ok()) return false;
  yaml_event_t event;
  yaml_sequence_end_event_initialize(&event);
  return emit(&event);
}

bool Emitter::scalar(std::string_view text, int style) {
  if (!ok()) return false;
  yaml_event_t event;
  std::string tag = std::exchange(pending_tag_, {});
  int implicit = tag.empty() ? 1 : 0;
  if (yaml_scalar_event_initialize(&event, nullptr, tag_or_null(tag),
                                   reinterpret_cast<yaml_char_t*>(const_cast<char*>(text.data())),
                                   static_cast<int>(text.size()), implicit, implicit,
                                   static_cast<yaml_scalar_style_t>(style)) == 0) {
    failed_ = "out of memory";
    return false;
  }
  return emit(&event);
}

bool needs_single_quotes(std::string_view text) {
  // By form as well as by this reader's own reading: a number too large for this reader is
  // still a number to others. Readers of YAML 1.1 take more plain texts for other types (or
  // refuse them): those are quoted as well, so that every reader reads the text back.
  if (has_number_form(text) || resolved_otherwise_by_yaml11(text)) return true;
  Resolved r = resolve_plain(text);
  return r.kind != Resolved::Kind::Str || digits_but_not_number(text);
}

namespace {

// U+2028 and U+2029 (UTF-8 E2 80 A8 and E2 80 A9) end a line for YAML 1.1 readers and are
// ordinary characters for YAML 1.2 readers, so a text holding one reads the same everywhere only
// when both are escaped (U+0085, the other such character, the emitter escapes by itself).
bool has_line_or_paragraph_separator(std::string_view text) {
  for (std::size_t i = text.find('\xE2'); i != std::string_view::npos; i = text.find('\xE2', i + 1)) {
    if (i + 2 < text.size() && text[i + 1] == '\x80' && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) return true;
  }
  return false;
}

// The one decision between plain, quoted and block forms for a text.
yaml_scalar_style_t text_style(std::string_view text) {
  // Double quotes write the separators as \L and \P (and a line break as \n); a literal block
  // or single quotes would hold them as they are.
  if (has_line_or_paragraph_separator(text)) return YAML_DOUBLE_QUOTED_SCALAR_STYLE;
  if (text.find('\n') != std::string_view::npos) return YAML_LITERAL_SCALAR_STYLE;
  if (needs_single_quotes(text)) return YAML_SINGLE_QUOTED_SCALAR_STYLE;
  return YAML_ANY_SCALAR_STYLE;
}

}  // namespace

bool Emitter::str(std::string_view text) {
  if (text.size() > 0x7fffffff) {
    failed_ = "scalar too long";
    return false;
  }
  return scalar(text, text_style(text));
}

bool Emitter::boolean(bool value) { return scalar(value ? "true" : "false", YAML_PLAIN_SCALAR_STYLE); }
bool Emitter::u64(std::uint64_t value) { return scalar(std::to_string(value), YAML_PLAIN_SCALAR_STYLE); }
bool Emitter::i64(std::int64_t value) { return scalar(std::to_string(value), YAML_PLAIN_SCALAR_STYLE); }
bool Emitter::f64(double value) { return scalar(format_yaml_float(value), YAML_PLAIN_SCALAR_STYLE); }
bool Emitter::null() { return scalar("null", YAML_PLAIN_SCALAR_STYLE); }

Result<std::string> Emitter::finish() {
  if (ok()) {
    yaml_event_t event;
    yaml_document_end_event_initialize(&event, 1);
    if (emit(&event) && flush()) {
      // After a keep-chomped literal block ("|+") anywhere in the document, the emitter closes
      // the stream with a "..." line, to mark where the block's empty lines stop should another
      // document follow. None does: the document is the whole text, and a keep-chomped block at
      // its end keeps every empty line up to the end, so the text reads back the same without it.
      const std::size_t document_end = out_.size();
      yaml_stream_end_event_initialize(&event);
      if (emit(&event) && flush() && std::string_view(out_).substr(document_end) == "...\n") out_.resize(document_end);
    }
  }
  if (!ok()) return fail(error());
  return std::move(out_);
}

bool Emitter::flush() {
  if (impl_ != nullptr && yaml_emitter_flush(&impl_->emitter) == 0) failed_ = "could not flush the YAML emitter";
  return ok();
}

std::string format_yaml_float(double value) {
  if (std::isnan(value)) return ".nan";
  if (std::isinf(value)) return value < 0 ? "-.inf" : ".inf";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view sci(buffer, static_cast<size_t>(end - buffer));
  // sci: [-]d[.ddd]e[+-]XX
  std::string out;
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int length = static_cast<int>(digits.size());
  const int point = exponent + 1;  // digits before the decimal point
  if (point >= length && point <= 16) {
    out += digits;
    out.append(static_cast<size_t>(point - length), '0');
    out += ".0";
  } else if (point > 0 && point <= 16) {
    out += digits.substr(0, static_cast<size_t>(point));
    out += '.';
    out += digits.substr(static_cast<size_t>(point));
  } else if (point > -5 && point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else {
    out += digits.substr(0, 1);
    if (length > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(exponent);
  }
  return out;
}

}  // namespace kvt::yaml
