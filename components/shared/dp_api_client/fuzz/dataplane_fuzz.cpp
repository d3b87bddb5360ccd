// libFuzzer target for the data plane's answer readers on arbitrary bodies: the event list (with
// its 22-arm content union, read straight from text or kept whole first: both must agree), the status, outputs and connection answers and the failure entity.
// Whatever a data product sends, a reader gives a value or an error with a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dp_api_client/models/event.hpp"
#include "dp_api_client/models/read.hpp"
#include "json/json.hpp"

using namespace kvt;
namespace models = dp_api_client::models;

namespace {

// A failure must say what failed; a value must write back as JSON that reads again to the same value.
template <class T>
void check(const json::Result<T>& got, json::Result<T> (*read)(std::string_view, json::Utf8)) {
  if (!got) {
    if (got.error().message().empty()) std::abort();
    return;
  }
  const std::string written = json::to_text(*got);
  auto again = read(written, json::Utf8::validate);
  if (!again || json::to_text(*again) != written) std::abort();
}

// Reading content by its tag must give exactly what trying the 22 arms in order gives.
void check_content_dispatch(std::string_view text) {
  auto tree = json::parse_buffered(text);
  if (!tree) return;
  auto fast = json::Codec<models::EventContent>::read(*tree, json::Tree::buffered);
  auto every = json::UntaggedCodec<models::EventContent>::from_content(*tree);
  if (fast.has_value() != every.has_value()) std::abort();
  if (fast && (fast->index() != every->index() || json::to_text(*fast) != json::to_text(*every))) std::abort();
}

// Reading content straight from text must give what keeping it whole and reading that gives: the
// same value, or the same message at the same place.
void check_content_from_text(std::string_view text) {
  json::TextReader direct_reader(text, json::Utf8::validate);
  auto direct = json::Codec<models::EventContent>::read(direct_reader);
  json::TextReader kept_reader(text, json::Utf8::validate);
  auto kept = [&]() -> json::Result<models::EventContent> {
    auto tree = kept_reader.parse_value(json::Duplicates::keep);
    if (!tree) return json::fail(std::move(tree.error()));
    auto out = json::Codec<models::EventContent>::read(*tree, json::Tree::buffered);
    if (!out) return json::fail(kept_reader.fix(std::move(out.error())));
    return out;
  }();
  if (direct.has_value() != kept.has_value()) std::abort();
  if (direct && (direct->index() != kept->index() || json::to_text(*direct) != json::to_text(*kept))) std::abort();
  if (!direct && !(direct.error() == kept.error())) std::abort();
  if (direct && direct_reader.index() != kept_reader.index()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(models::read_events(text, json::Utf8::validate), &models::read_events);
  check(models::read_status(text, json::Utf8::validate), &models::read_status);
  check(models::read_output(text, json::Utf8::validate), &models::read_output);
  check(models::read_output_connect_response(text, json::Utf8::validate), &models::read_output_connect_response);
  (void)models::read_error_entity(text, json::Utf8::validate);
  check_content_dispatch(text);
  check_content_from_text(text);
  return 0;
}
