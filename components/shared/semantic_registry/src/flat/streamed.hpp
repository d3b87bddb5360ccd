/*
 * Flattens a nested registry while its text is being read. flatten_text points the stream at the
 * sink and runs the record reading, whose "models" member reads one model at a time and passes it
 * to flatten_model. Joins are collected meanwhile and reach the sink last, even when "joins"
 * precedes "models" in the text.
 */
#pragma once
// The streamed reading behind detail::flatten_text: a registry record whose `models` list hands
// each model to the flattening instead of keeping it.
#include "result/try.hpp"
#include "flat/flatten.hpp"
#include "semantic_registry/json_forms.hpp"

namespace kvt::semantic_registry::detail {

template <class Sink>
struct ModelStream {
  // Borrowed; must be set before reading starts, since each model read is flattened through it.
  Sink* sink = nullptr;
};

template <class Sink>
struct StreamedRegistry {
  ModelStream<Sink> models;
  std::vector<Join> joins;
};

}  // namespace kvt::semantic_registry::detail

namespace kvt::json {

// Reads "models" as Codec<std::vector<SemanticModel>> does, element by element, flattening each.
template <class Sink>
struct Codec<semantic_registry::detail::ModelStream<Sink>> {
  using Stream = semantic_registry::detail::ModelStream<Sink>;
  using Model = semantic_registry::SemanticModel;

  static Status read_into(TextReader& r, Stream& stream) {
    KVT_TRY_ASSIGN(c, detail::start_of_value(r));
    if (c != '[') return fail(r.invalid_type("a sequence"));
    Model model;
    Status out = r.in_list<void>([&](TextReader::Seq& seq) -> Status {
      for (;;) {
        KVT_TRY_ASSIGN(more, seq.next());
        if (!more) return {};
        // The previous model's texts were moved out, and a key missing from the next model must
        // give its default, not a leftover value.
        model = Model{};
        if (auto s = json::read_into(seq.reader(), model); !s) return s;
        semantic_registry::detail::flatten_model<true>(model, *stream.sink);
      }
    });
    if (!out) return fail(r.fix(std::move(out.error())));
    return {};
  }
  // A stream made by the reader itself would have a null sink, so only reading into a prepared one
  // is allowed.
  static Result<Stream> read(TextReader&) = delete;
  static Result<Stream> read(const Value&, Tree) = delete;
};

}  // namespace kvt::json

namespace kvt::records {

template <class Sink>
struct RecordOf<semantic_registry::detail::StreamedRegistry<Sink>> {
  using R = semantic_registry::detail::StreamedRegistry<Sink>;
  // Taken from SemanticRegistry's own record, so that both readings share one record name and one
  // rule for unknown keys.
  static constexpr std::string_view name = RecordOf<semantic_registry::SemanticRegistry>::name;
  static constexpr UnknownKeys unknown = RecordOf<semantic_registry::SemanticRegistry>::unknown;
  static constexpr auto fields = std::tuple{
      field<&R::models>("models").defaulted(),
      field<&R::joins>("joins").defaulted(),
  };
};

}  // namespace kvt::records

namespace kvt::semantic_registry::detail {

template <class Sink>
json::Status flatten_text(std::string_view text, json::Utf8 utf8, Sink& sink) {
  json::TextReader r(text, utf8);
  StreamedRegistry<Sink> registry;
  registry.models.sink = &sink;
  if (auto s = json::RecordCodec<StreamedRegistry<Sink>>::read_into(r, registry); !s) return s;
  if (auto s = r.end(); !s) return s;
  // Reached only when the whole text was accepted; after an error the sink may hold records of
  // earlier models but has had no joins.
  sink.joins(std::move(registry.joins));
  return {};
}

}  // namespace kvt::semantic_registry::detail
