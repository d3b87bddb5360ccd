#pragma once
// One YAML document as a flat list of parse events: the node tree in document order. Every scalar
// keeps its text as written after unquoting, its style and tag; every node keeps its 1-based place
// (stored 0-based); a collection start knows where it ends, and an alias knows the node it names,
// so that reading follows aliases and skips nodes without searching.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "yaml/error.hpp"

namespace kvt::yaml {

enum class EventKind : std::uint8_t { Scalar, Alias, SequenceStart, SequenceEnd, MappingStart, MappingEnd, Void };
enum class ScalarStyle : std::uint8_t { Plain, SingleQuoted, DoubleQuoted, Literal, Folded };

struct Event {
  static constexpr std::uint32_t kUnclosed = 0xffffffffu;

  EventKind kind = EventKind::Void;
  ScalarStyle style = ScalarStyle::Plain;  // scalars
  Mark mark;                               // where the node starts
  // SequenceStart / MappingStart: index of the matching end event (kUnclosed when the text
  // ended early); Alias: index of the event that starts the anchored node.
  std::uint32_t link = 0;
  std::uint32_t text_begin = 0, text_size = 0;  // scalar value in the document's arena
  std::uint32_t tag_begin = 0, tag_size = 0;    // resolved tag in the arena; size 0 when untagged
};

// Standard tags as libyaml resolves "!!int" and friends.
inline constexpr std::string_view kTagNull = "tag:yaml.org,2002:null";
inline constexpr std::string_view kTagBool = "tag:yaml.org,2002:bool";
inline constexpr std::string_view kTagInt = "tag:yaml.org,2002:int";
inline constexpr std::string_view kTagFloat = "tag:yaml.org,2002:float";

class Document {
 public:
  [[nodiscard]] std::span<const Event> events() const { return events_; }
  [[nodiscard]] std::string_view text(const Event& e) const {
    return std::string_view(arena_).substr(e.text_begin, e.text_size);
  }
  [[nodiscard]] std::string_view tag(const Event& e) const {
    return std::string_view(arena_).substr(e.tag_begin, e.tag_size);
  }
  [[nodiscard]] bool has_tag(const Event& e) const { return e.tag_size != 0; }
  // The tag's name when it is a local tag ("!name" gives "name", a lone "!" gives "!"); empty otherwise.
  [[nodiscard]] std::string_view local_tag(const Event& e) const;
  // The failure that ended this document before its end (syntax error, unknown anchor), if any;
  // reading past the last event reports it.
  [[nodiscard]] const std::optional<Error>& error() const { return error_; }

 private:
  friend class Loader;
  std::vector<Event> events_;
  std::string arena_;
  std::optional<Error> error_;
};

// Parses a YAML stream document by document with libyaml.
class Loader {
 public:
  explicit Loader(std::string_view input);
  ~Loader();
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  // The next document, or nothing after the last. A stream without any document gives, on the
  // first call, one document holding a single Void event placed at the end of the stream.
  std::optional<Document> next_document();

 private:
  struct Parser;
  std::string_view input_;
  Parser* parser_ = nullptr;  // null once the stream has ended or failed
  std::size_t count_ = 0;
};

}  // namespace kvt::yaml
