#pragma once
// Reading one YAML text: parse its first document, read the root node with a typed reader, and
// refuse a second document. The setting decides only how failures are decorated.
#include <string_view>

#include "yaml/cursor.hpp"

namespace kvt::yaml {

struct ReadOptions {
  // The path-tracking setting: failures also carry the key path of the failing value
  // (Error::key_path, Error::tracked_text).
  bool track_path = false;
  // A text without any document fails with "EOF while parsing a value"; otherwise it is read as
  // one empty node (which a record reads as a mapping without entries).
  bool no_document_is_eof = false;
  // A value skipped whole (under an unknown key) nests within the same limit as a value read, its
  // collections counted from where it stands; otherwise it may nest as deep as parsing goes.
  bool skipped_values_nest = false;

  // The reading settings of the schema's documents.
  static constexpr ReadOptions manifest() { return {false, false, true}; }
  static constexpr ReadOptions key_path() { return {true, false, true}; }
  static constexpr ReadOptions models_file() { return {false, true, true}; }
  static constexpr ReadOptions models_file_key_path() { return {true, true, true}; }
};

template <class F>
auto read_document(std::string_view text, const ReadOptions& options, F&& read_root) -> ResultOf<F, Cursor&> {
  Loader loader(text);
  std::optional<Document> doc = loader.next_document();
  if (!doc) return fail(Error::end_of_stream());
  if (options.no_document_is_eof) {
    // Only a stream without any document starts with the Void event.
    const Event* first = doc->at(0);
    if (first != nullptr && first->kind == EventKind::Void) return fail(Error::end_of_stream());
  }
  ReadState state;
  state.doc = &*doc;
  state.track_path = options.track_path;
  state.skipped_values_nest = options.skipped_values_nest;
  std::size_t pos = 0;
  PathFrame root;
  Cursor cursor(state, pos, &root);
  auto result = read_root(cursor);
  if (!result) {
    if (options.track_path) result.error().track(&root);
    return result;
  }
  // A failure after the root node (the text goes on where the document should end) is the
  // document's failure all the same.
  doc->finish();
  if (doc->error()) return fail(*doc->error());
  if (loader.next_document()) return fail(Error::more_than_one_document());
  return result;
}

}  // namespace kvt::yaml
