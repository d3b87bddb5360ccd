// Feeds arbitrary bytes to the YAML node reader: parse, buffer every document's root, walk it with
// the direct readers, and write what was read back out. Nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "result/try.hpp"
#include "yaml/emitter.hpp"
#include "yaml/read.hpp"

namespace {

using namespace kvt::yaml;

bool write(Emitter& out, const Content& c) {
  switch (c.kind()) {
    case Content::Kind::Unit:
    case Content::Kind::None: return out.null();
    case Content::Kind::Bool: return out.boolean(c.boolean());
    case Content::Kind::U64: return out.u64(c.u64());
    case Content::Kind::I64: return out.i64(c.i64());
    case Content::Kind::F64: return out.f64(c.f64());
    case Content::Kind::String:
    case Content::Kind::Bytes: return out.str(c.text());
    case Content::Kind::Seq:
      if (!out.begin_seq(c.items().size())) return false;
      for (const Content& item : c.items()) {
        if (!write(out, item)) return false;
      }
      return out.end_seq();
    case Content::Kind::Map:
      if (!out.begin_map(c.map_size())) return false;
      for (std::size_t i = 0; i < c.map_size(); ++i) {
        if (!write(out, c.key(i)) || !write(out, c.value(i))) return false;
      }
      return out.end_map();
  }
  return false;
}

// A direct walk that reads every scalar as text and every collection entry by entry.
Status walk(Cursor& c) {
  KVT_TRY_ASSIGN(ev, c.peek());
  if (ev->kind == EventKind::MappingStart) {
    return c.map("a map", [](MapAccess& m) -> Status {
      while (true) {
        KVT_TRY_ASSIGN(more, m.next());
        if (!more) return {};
        auto key = m.key();
        if (!key) return m.skip_value();
        if (auto s = m.value([](Cursor& v) { return walk(v); }); !s) return s;
      }
    });
  }
  if (ev->kind == EventKind::SequenceStart) {
    return c.seq("a sequence", [](SeqAccess& s) -> Status {
      while (true) {
        KVT_TRY_ASSIGN(more, s.next());
        if (!more) return {};
        if (auto r = s.element([](Cursor& v) { return walk(v); }); !r) return r;
      }
    });
  }
  KVT_TRY(c.read_str());
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto content = read_document(text, ReadOptions{}, [](Cursor& c) { return c.read_content(); });
  if (content) {
    Emitter out;
    if (write(out, *content)) (void)out.finish();
  } else {
    (void)content.error().text();
  }
  auto walked = read_document(text, ReadOptions{true, true}, [](Cursor& c) { return walk(c); });
  if (!walked) (void)walked.error().tracked_text();
  return 0;
}
