#include "dp_api_client/models/read.hpp"
#include "json/json.hpp"
#include "result/try.hpp"

namespace kvt::json {

using dp_api_client::models::Event;

Result<Event> Codec<Event>::read(TextReader& r) {
  Result<Event> out(std::in_place);
  KVT_TRY(read_into(r, *out));
  return out;
}

// The object form skips unknown values within the depth; the list form has no unknown values.
Status Codec<Event>::read_into(TextReader& r, Event& out) {
  KVT_TRY_ASSIGN(c, detail::start_of_value(r));
  if (c != '{') return RecordCodec<Event>::read_into(r, out);
  Status read = r.in_object<void>([&](TextReader::Map& map) { return fill_from_map(map, out, std::nullopt, true); });
  if (!read) return fail(r.fix(std::move(read.error())));
  return {};
}

}  // namespace kvt::json

namespace kvt::dp_api_client::models {

json::Result<std::vector<Event>> read_events(std::string_view text, json::Utf8 utf8) {
  return json::from_text<std::vector<Event>>(text, utf8);
}

}  // namespace kvt::dp_api_client::models
