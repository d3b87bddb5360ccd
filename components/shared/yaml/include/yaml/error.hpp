#pragma once
// The YAML reader's error value and the key paths it reports.
//
// A reader error is created bare (a message without place) where the fault is found, and is given
// its place by the innermost node read it passes through: the node's line and column and its key
// path ("models[0].attributes.id"). The path-tracking setting also records the key path of the
// failing value as segments (`KeyPath`), which the caller shows in front of the text.
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "result/failure.hpp"

namespace kvt::yaml {

// A place in the text, counted from 0 as libyaml counts; shown counted from 1.
struct Mark {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

// One step of the way from the document root to a node, kept on the reader's stack while the node
// is read; rendered into text only when an error needs it.
struct PathFrame {
  enum class Kind : std::uint8_t {
    Root,     // the document root
    Key,      // the value of a mapping entry whose key is `key`
    Index,    // the element `index` of a sequence
    Unknown,  // the value of an entry whose key is not a scalar
    Alias,    // a node reached through an alias: the path of the alias
    Variant,  // the content of a tagged enumeration value (shown only in tracked paths)
  };
  Kind kind = Kind::Root;
  const PathFrame* parent = nullptr;
  std::string_view key;
  std::size_t index = 0;
};

// A tracked key path: map keys, sequence indices and keys that could not be taken.
struct Segment {
  enum class Kind : std::uint8_t { Key, Index, Unknown };
  Kind kind = Kind::Key;
  std::string key;
  std::size_t index = 0;
  friend bool operator==(const Segment&, const Segment&) = default;
};
using KeyPath = std::vector<Segment>;

// The dotted path of the plain reader's messages: "." for the root, "a.b", "a[1].b", "a.?".
std::string plain_path(const PathFrame* frame);
// The segments of the tracked path from the root to `frame`.
KeyPath tracked_path(const PathFrame* frame);
// "a.b[1].c", "?" for unknown segments, "." for the empty path.
std::string format_key_path(const KeyPath& path);

class Error {
 public:
  enum class Kind : std::uint8_t {
    Message,              // a reader's message, placed at a node
    Syntax,               // libyaml's own text, with its place
    RecursionLimit,       // "recursion limit exceeded" at a node, without path
    RepetitionLimit,      // "repetition limit exceeded"
    EndOfStream,          // "EOF while parsing a value"
    MoreThanOneDocument,  // "deserializing from YAML containing more than one document is not supported"
    UnknownAnchor,        // "unknown anchor" at the alias
    Io,                   // a writer or input failure described by its text
    Interrupted,          // "interrupted": the interrupt check stopped the parse or the writing (Ctrl-C)
  };

  // A bare message, placed later by the node read it passes through.
  static Error message(std::string text);
  static Error syntax(std::string full_text);
  static Error recursion_limit(Mark mark);
  static Error repetition_limit();
  static Error end_of_stream();
  static Error more_than_one_document();
  static Error unknown_anchor(Mark mark);
  static Error io(std::string text);
  static Error interrupted();

  Error(Error&&) noexcept;
  Error& operator=(Error&&) noexcept;
  Error(const Error& other);
  Error& operator=(const Error& other);
  ~Error();

  [[nodiscard]] Kind kind() const;
  // The message without place ("missing field `name`").
  [[nodiscard]] const std::string& message_text() const;
  // The display text of the plain reader: "path: message at line L column C".
  [[nodiscard]] std::string text() const;

  // A message error not yet placed.
  [[nodiscard]] bool placed() const;
  [[nodiscard]] Mark mark() const;
  [[nodiscard]] const std::string& path() const;  // "." when placed at the root
  // Places a bare message at `mark` and `frame`'s path; does nothing for a placed error or other kinds.
  void place(Mark mark, const PathFrame* frame);

  // Tracked key path: recorded once, by the innermost value that the error leaves.
  [[nodiscard]] bool tracked() const;
  [[nodiscard]] const KeyPath& key_path() const;
  void track(const PathFrame* frame);
  void track(KeyPath path);
  // The path-tracking reader's display: "path: text", or the text alone when every segment of the
  // path is unknown or the path is empty.
  [[nodiscard]] std::string tracked_text() const;

  struct Data;

 private:
  explicit Error(std::unique_ptr<Data> data);
  std::unique_ptr<Data> d_;
};

template <class T>
using Result = std::expected<T, Error>;
using Status = Result<void>;

inline std::unexpected<Error> fail(Error error) { return std::unexpected(std::move(error)); }
inline std::unexpected<Error> fail_message(std::string text) { return std::unexpected(Error::message(std::move(text))); }

// The error as users meet it where the caller gives it no other meaning: an Exception with the plain
// reader's display text (a writer's failure, a document that does not read).
[[nodiscard]] result::Failure to_failure(const Error& error);

// " at line L column C" for a mark; empty at line 1, column 1.
std::string mark_suffix(Mark mark);

}  // namespace kvt::yaml
