/*
 * Builds the record of a contract check from two JSON texts. The document is read in a single pass
 * that decodes two large members straight into the result and buffers the others, from which the
 * verification record is decoded at the end. The first failure stops the reading, and its error is
 * returned in place of a partly filled record.
 */
#include "kvt_core/verification/contract_context.hpp"

#include "result/try.hpp"

namespace kvt::kvt_core {

namespace {

constexpr std::string_view kExpectingContext = "struct EnrichedVerifyContractContext";

json::Status read_document(json::TextReader& r, ContractContextRecord& out) {
  KVT_TRY_ASSIGN(c, json::detail::start_of_value(r));
  if (c != '{') return json::fail(r.invalid_type(kExpectingContext));
  json::Status s = r.in_object<void>([&](json::TextReader::Map& map) -> json::Status {
    // Members decoded in place bypass the record codec, so these flags do its work of catching
    // repeated keys. They also tell absence apart: compute_context is required, while missing
    // secrets leave an empty list.
    bool compute_seen = false;
    bool secrets_seen = false;
    json::Object kept;
    for (;;) {
      std::string_view key;
      KVT_TRY_ASSIGN(more, map.next_key(key));
      if (!more) break;
      if (key == "compute_context") {
        if (compute_seen) return json::fail(json::duplicate_field_error("compute_context"));
        compute_seen = true;
        if (auto s = map.colon(); !s) return s;
        if (auto s = json::read_into(r, out.compute_context); !s) return s;
      } else if (key == "secrets") {
        if (secrets_seen) return json::fail(json::duplicate_field_error("secrets"));
        secrets_seen = true;
        if (auto s = map.colon(); !s) return s;
        if (auto s = json::read_into(r, out.secrets); !s) return s;
      } else {
        // The key is only a view, so it is copied before the reader moves on to the value.
        std::string name(key);
        if (auto s = map.colon(); !s) return s;
        // Repeated keys inside a buffered value are kept rather than merged, so the later decoding
        // still sees them. Keys unknown to the verification record are buffered too and skipped
        // there.
        KVT_TRY_ASSIGN(value, r.parse_value(json::Duplicates::keep));
        kept.push_back(std::move(name), std::move(value));
      }
    }
    if (!compute_seen) return json::fail(json::missing_field_error("compute_context"));
    KVT_TRY_ASSIGN(verification, json::RecordCodec<VerificationRecord>::from_members(kept, json::Tree::buffered));
    out.verification_context = std::move(verification);
    return {};
  });
  if (!s) return json::fail(r.fix(std::move(s.error())));
  return {};
}

}  // namespace

json::Result<ContractContextRecord> contract_context_from_json(std::string_view json, std::string_view models_json,
                                                               json::Utf8 utf8) {
  ContractContextRecord out;
  KVT_TRY_ASSIGN(models, json::from_text<std::vector<wire::Model>>(models_json, utf8));
  out.models = std::move(models);
  json::TextReader r(json, utf8);
  KVT_TRY(read_document(r, out));
  // Refuses anything but white space after the closing brace.
  KVT_TRY(r.end());
  return out;
}

}  // namespace kvt::kvt_core
