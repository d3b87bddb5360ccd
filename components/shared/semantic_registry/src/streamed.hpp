#pragma once
// A nested registry text read one model at a time: the reading of SemanticRegistry (same records,
// same order, same messages), but each model is handed to a consumer as soon as it has been read
// instead of being kept, so that only one nested model is in memory at a time. Each model is read
// into one record used again from model to model (model_reading.hpp).
#include "result/try.hpp"
#include "flat/flatten.hpp"
#include "model_reading.hpp"
#include "semantic_registry/json_forms.hpp"

namespace kvt::semantic_registry::detail {

// The consumer takes `SemanticModel&`, may move from it, and gives a json::Status: a failure ends
// the reading with it.
template <class Consume>
struct ModelStream {
  Consume* consume = nullptr;
};

template <class Consume>
struct StreamedRegistry {
  ModelStream<Consume> models;
  std::vector<Join> joins;
};

}  // namespace kvt::semantic_registry::detail

namespace kvt::json {

// Reads "models" as Codec<std::vector<SemanticModel>> does, element by element.
template <class Consume>
struct Codec<semantic_registry::detail::ModelStream<Consume>> {
  using Stream = semantic_registry::detail::ModelStream<Consume>;
  using Model = semantic_registry::SemanticModel;

  static Status read_into(TextReader& r, Stream& stream) {
    KVT_TRY_ASSIGN(c, detail::start_of_value(r));
    if (c != '[') return fail(r.invalid_type("a sequence"));
    Model model;
    Status out = r.in_list<void>([&](TextReader::Seq& seq) -> Status {
      for (;;) {
        KVT_TRY_ASSIGN(more, seq.next());
        if (!more) return {};
        KVT_TRY(semantic_registry::detail::read_model(seq.reader(), model));
        KVT_TRY((*stream.consume)(model));
      }
    });
    if (!out) return fail(r.fix(std::move(out.error())));
    return {};
  }
  static Result<Stream> read(TextReader&) = delete;
  static Result<Stream> read(const Value&, Tree) = delete;
};

}  // namespace kvt::json

namespace kvt::records {

// The registry table's field of `RegistryMember`, declared over `Member` of the streamed form: the
// same key, aliases and rules.
template <auto Member, auto RegistryMember>
constexpr FieldDecl<Member> registry_field() {
  FieldDecl<Member> out;
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              if constexpr (std::is_same_v<std::remove_cvref_t<decltype(f)>, FieldDecl<RegistryMember>>) {
                out.names = f.names;
                out.presence = f.presence;
                out.write = f.write;
              }
            }(),
            ...);
      },
      RecordOf<semantic_registry::SemanticRegistry>::fields);
  return out;
}

template <class Consume>
struct RecordOf<semantic_registry::detail::StreamedRegistry<Consume>> {
  using R = semantic_registry::detail::StreamedRegistry<Consume>;
  using Registry = semantic_registry::SemanticRegistry;
  static constexpr std::string_view name = RecordOf<Registry>::name;
  static constexpr UnknownKeys unknown = RecordOf<Registry>::unknown;
  static constexpr auto fields = std::tuple{
      registry_field<&R::models, &Registry::models>(),
      registry_field<&R::joins, &Registry::joins>(),
  };
};

}  // namespace kvt::records

namespace kvt::semantic_registry::detail {

// Reads one complete registry text, handing each model to `consume(SemanticModel&)` in order;
// the registry's joins, or the reader's or the consumer's error.
template <class Consume>
json::Result<std::vector<Join>> read_models(std::string_view text, json::Utf8 utf8, Consume&& consume) {
  json::TextReader r(text, utf8);
  StreamedRegistry<std::remove_reference_t<Consume>> registry;
  registry.models.consume = &consume;
  KVT_TRY(json::RecordCodec<StreamedRegistry<std::remove_reference_t<Consume>>>::read_into(r, registry));
  KVT_TRY(r.end());
  return std::move(registry.joins);
}

// The failure of work on a registry text that the interrupt check stopped.
inline json::Error interrupted() { return json::Error::syntax(json::ErrorCode::Interrupted, 0, 0); }

// The flattening of a registry text, one model at a time (see flatten.hpp).
template <class Sink>
json::Status flatten_text(std::string_view text, json::Utf8 utf8, Sink& sink) {
  const interrupt::Check check = interrupt::installed();
  KVT_TRY_ASSIGN(joins, read_models(text, utf8, [&](SemanticModel& model) -> json::Status {
    if (!flatten_model<true>(model, sink, check)) return json::fail(interrupted());
    return {};
  }));
  sink.joins(std::move(joins));
  return {};
}

}  // namespace kvt::semantic_registry::detail
