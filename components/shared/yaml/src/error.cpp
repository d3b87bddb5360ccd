/*
 * Holds an error as a kind, a message and up to two locations, and renders them as text. The named
 * constructors fill a Data record; place and track then add where the error arose, each taking
 * effect only once. Both read a chain of PathFrame links that runs from the innermost value out to
 * the root, so the path functions below must turn that order round. text uses the placed location,
 * and tracked_text puts the tracked path in front of that.
 */
#include "yaml/error.hpp"

namespace kvt::yaml {

// The placed and tracked groups are set independently. A mark can be present while placed is
// false, as recursion_limit and unknown_anchor store one directly.
struct Error::Data {
  Kind kind = Kind::Message;
  std::string message;
  bool placed = false;
  Mark mark;
  std::string path;
  bool tracked = false;
  KeyPath key_path;
};

Error::Error(std::unique_ptr<Data> data) : d_(std::move(data)) {}
// A move leaves the source without Data, and the accessors dereference it unchecked: a moved-from
// error may only be assigned to or destroyed.
Error::Error(Error&&) noexcept = default;
Error& Error::operator=(Error&&) noexcept = default;
Error::Error(const Error& other) : d_(std::make_unique<Data>(*other.d_)) {}
Error& Error::operator=(const Error& other) {
  // The copy is complete before the old Data is released, so a throwing allocation leaves this
  // error as it was.
  if (this != &other) d_ = std::make_unique<Data>(*other.d_);
  return *this;
}
Error::~Error() = default;

namespace {

std::unique_ptr<Error::Data> data(Error::Kind kind, std::string message = {}) {
  auto d = std::make_unique<Error::Data>();
  d->kind = kind;
  d->message = std::move(message);
  return d;
}

}  // namespace

Error Error::message(std::string text) { return Error(data(Kind::Message, std::move(text))); }
Error Error::syntax(std::string full_text) { return Error(data(Kind::Syntax, std::move(full_text))); }
Error Error::recursion_limit(Mark mark) {
  auto d = data(Kind::RecursionLimit, "recursion limit exceeded");
  d->mark = mark;
  return Error(std::move(d));
}
Error Error::repetition_limit() { return Error(data(Kind::RepetitionLimit, "repetition limit exceeded")); }
Error Error::end_of_stream() { return Error(data(Kind::EndOfStream, "EOF while parsing a value")); }
Error Error::more_than_one_document() {
  return Error(
      data(Kind::MoreThanOneDocument, "deserializing from YAML containing more than one document is not supported"));
}
Error Error::unknown_anchor(Mark mark) {
  auto d = data(Kind::UnknownAnchor, "unknown anchor");
  d->mark = mark;
  return Error(std::move(d));
}
Error Error::io(std::string text) { return Error(data(Kind::Io, std::move(text))); }
Error Error::interrupted() { return Error(data(Kind::Interrupted, "interrupted")); }

Error::Kind Error::kind() const { return d_->kind; }
const std::string& Error::message_text() const { return d_->message; }
bool Error::placed() const { return d_->placed; }
Mark Error::mark() const { return d_->mark; }
const std::string& Error::path() const { return d_->path; }

std::string mark_suffix(Mark mark) {
  if (mark.line == 0 && mark.column == 0) return {};
  return " at line " + std::to_string(mark.line + 1) + " column " + std::to_string(mark.column + 1);
}

std::string Error::text() const {
  switch (d_->kind) {
    case Kind::Message: {
      if (!d_->placed) return d_->message;
      std::string out;
      if (d_->path != ".") {
        out = d_->path;
        out += ": ";
      }
      out += d_->message;
      out += mark_suffix(d_->mark);
      return out;
    }
    case Kind::RecursionLimit:
    case Kind::UnknownAnchor:
      return d_->message + mark_suffix(d_->mark);
    default:
      return d_->message;
  }
}

void Error::place(Mark mark, const PathFrame* frame) {
  if (d_->kind != Kind::Message || d_->placed) return;
  d_->placed = true;
  d_->mark = mark;
  // Rendered to a string at once, so the error keeps no pointer into the frames.
  d_->path = plain_path(frame);
}

bool Error::tracked() const { return d_->tracked; }
const KeyPath& Error::key_path() const { return d_->key_path; }

void Error::track(const PathFrame* frame) {
  // The flag decides, not an empty key_path, because tracking at the root yields an empty path
  // too.
  if (d_->tracked) return;
  d_->tracked = true;
  d_->key_path = tracked_path(frame);
}

void Error::track(KeyPath path) {
  if (d_->tracked) return;
  d_->tracked = true;
  d_->key_path = std::move(path);
}

std::string Error::tracked_text() const {
  // Stays true for an empty path, so an untracked error gets no prefix.
  bool only_unknown = true;
  for (const Segment& s : d_->key_path) {
    if (s.kind != Segment::Kind::Unknown) only_unknown = false;
  }
  if (only_unknown) return text();
  return format_key_path(d_->key_path) + ": " + text();
}

// Paths -------------------------------------------------------------------------------------------

namespace {

void append_plain(std::string& out, const PathFrame* f);

// A parent in front of a key: nothing for the root, else the parent's path and ".".
void append_parent(std::string& out, const PathFrame* parent) {
  if (parent == nullptr || parent->kind == PathFrame::Kind::Root) return;
  append_plain(out, parent);
  out += '.';
}

// Recurses to the outermost frame before appending, so Root, Key a, Index 2, Key b comes out as
// "a[2].b". An index directly under the root keeps the root's dot: ".[0]".
void append_plain(std::string& out, const PathFrame* f) {
  if (f == nullptr) {
    out += '.';
    return;
  }
  switch (f->kind) {
    case PathFrame::Kind::Root:
      out += '.';
      return;
    case PathFrame::Kind::Index:
      append_plain(out, f->parent);
      out += '[';
      out += std::to_string(f->index);
      out += ']';
      return;
    case PathFrame::Kind::Key:
      append_parent(out, f->parent);
      out.append(f->key);
      return;
    case PathFrame::Kind::Unknown:
      append_parent(out, f->parent);
      out += '?';
      return;
    // Neither adds a step here, whereas tracked_path records a variant as a key.
    case PathFrame::Kind::Alias:
    case PathFrame::Kind::Variant:
      append_plain(out, f->parent);
      return;
  }
}

}  // namespace

std::string plain_path(const PathFrame* frame) {
  std::string out;
  append_plain(out, frame);
  return out;
}

KeyPath tracked_path(const PathFrame* frame) {
  KeyPath out;
  for (const PathFrame* f = frame; f != nullptr; f = f->parent) {
    switch (f->kind) {
      case PathFrame::Kind::Key:
      case PathFrame::Kind::Variant:
        out.push_back({Segment::Kind::Key, std::string(f->key), 0});
        break;
      case PathFrame::Kind::Index:
        out.push_back({Segment::Kind::Index, {}, f->index});
        break;
      case PathFrame::Kind::Unknown:
        out.push_back({Segment::Kind::Unknown, {}, 0});
        break;
      case PathFrame::Kind::Root:
      case PathFrame::Kind::Alias:
        break;
    }
  }
  // Segments were collected innermost first.
  return KeyPath(out.rbegin(), out.rend());
}

std::string format_key_path(const KeyPath& path) {
  if (path.empty()) return ".";
  std::string out;
  bool first = true;
  for (const Segment& s : path) {
    // An index attaches without a dot, so a leading one gives "[0]", unlike plain_path.
    if (s.kind != Segment::Kind::Index && !first) out += '.';
    switch (s.kind) {
      case Segment::Kind::Key: out += s.key; break;
      case Segment::Kind::Index:
        // Appended piece by piece: GCC 12 misreports `"[" + std::to_string(...)` under -Wrestrict.
        out += '[';
        out += std::to_string(s.index);
        out += ']';
        break;
      case Segment::Kind::Unknown: out += '?'; break;
    }
    first = false;
  }
  return out;
}

// Only the rendered text is passed on; kind and tracked path are dropped.
result::Failure to_failure(const Error& error) { return result::Failure::exception(error.text()); }

}  // namespace kvt::yaml
