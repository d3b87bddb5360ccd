// libFuzzer target for wire fields read from JSON text. A list of fields goes through the field's
// one-pass reader (which hands anything unusual to the declared record reader) and, element by
// element, through the declared record reader alone: both must give the same fields, or the same
// message at the same place, and leave the reader at the same index.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "kvt_driver_wire_types/json.hpp"

using namespace kvt;

namespace {

// The fields as the declared reader alone reads them, in the list's own loop.
json::Result<std::vector<wire::Field>> declared_fields(json::TextReader& r) {
  auto c = json::detail::start_of_value(r);
  if (!c) return json::fail(std::move(c.error()));
  if (*c != '[') return json::fail(r.invalid_type("a sequence"));
  auto out = r.in_list<std::vector<wire::Field>>([](json::TextReader::Seq& seq) -> json::Result<std::vector<wire::Field>> {
    std::vector<wire::Field> items;
    for (;;) {
      auto more = seq.next();
      if (!more) return json::fail(std::move(more.error()));
      if (!*more) return items;
      if (auto s = json::RecordCodec<wire::Field>::read_into(seq.reader(), items.emplace_back()); !s) {
        return json::fail(std::move(s.error()));
      }
    }
  });
  if (!out) return json::fail(r.fix(std::move(out.error())));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (json::Utf8 utf8 : {json::Utf8::validate, json::Utf8::trusted}) {
    if (utf8 == json::Utf8::trusted && !json::parse(text).has_value()) continue;  // trusted text is valid UTF-8
    json::TextReader one_pass_reader(text, utf8);
    auto one_pass = json::Codec<std::vector<wire::Field>>::read(one_pass_reader);
    json::TextReader declared_reader(text, utf8);
    auto declared = declared_fields(declared_reader);
    if (one_pass.has_value() != declared.has_value()) std::abort();
    if (one_pass && *one_pass != *declared) std::abort();
    if (!one_pass && !(one_pass.error() == declared.error())) std::abort();
    if (one_pass_reader.index() != declared_reader.index()) std::abort();
  }
  return 0;
}
