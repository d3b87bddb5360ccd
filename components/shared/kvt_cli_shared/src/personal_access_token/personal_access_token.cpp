/*
 * Turns an access-token config into token records and asks the platform's GraphQL endpoint to
 * create one token per record. Records come first from the request's own fields, then from the
 * listed YAML files in order; each file is parsed into the same vector. The records are completely
 * gathered before the first request, so a bad file or expiry means nothing is sent. Requests then
 * go out one by one, and the first failure ends the run with its error alone.
 */
#include "kvt_cli_shared/personal_access_token/personal_access_token.hpp"

#include "decode/utf8.hpp"
#include "kvt_cli_shared/gql/add_personal_access_token.hpp"
#include "kvt_client_auth/auth/rfc3339.hpp"
#include "kvt_client_auth/config/files.hpp"
#include "result/try.hpp"
#include "yaml/read.hpp"

namespace kvt::kvt_cli_shared {

namespace {

namespace pat = yaml_schemas::versions::v20250502::personal_access_token;

constexpr std::string_view kNotRecords = "Expected object or array of personal access tokens";

// A text without any document: nothing but blanks and comments.
bool no_documents(std::string_view text) {
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Carriage return counts as blank, so empty CRLF lines pass. A line such as "---" is content
    // and leaves the text to the loader.
    auto first = line.find_first_not_of(" \t\r");
    if (first != std::string_view::npos && line[first] != '#') return false;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return true;
}

std::string record_error(pat::PersonalAccessTokenSpecError e) { return std::move(e.message); }

// Splits a nanosecond count into whole seconds and a remainder that must lie in 0 to 999999999.
// C++ division truncates toward zero, so -1 ns gives s = 0 and rest = -1; the correction makes
// that s = -1, rest = 999999999.
Timestamp instant_of(const pat::UtcTime& t) {
  auto ns = t.time_since_epoch().count();
  std::int64_t s = ns / 1'000'000'000, rest = ns % 1'000'000'000;
  if (rest < 0) {
    s -= 1;
    rest += 1'000'000'000;
  }
  return Timestamp{s, static_cast<std::int32_t>(rest)};
}

}  // namespace

// Appends to out and does not clear it. Records read before a failure stay there, so a caller must
// discard the vector when this fails.
result::Outcome<void> parse_personal_access_tokens(std::string_view text,
                                                              std::vector<PersonalAccessTokenSpec>& out) {
  if (no_documents(text)) return {};
  yaml::Loader loader(text);
  while (std::optional<yaml::Document> doc = loader.next_document()) {
    // A broken document is refused as a whole, before any of its records is read.
    doc->parse_ahead();
    if (doc->error()) return result::fail(result::Failure::exception(doc->error()->text()));
    yaml::ReadState state;
    state.doc = &*doc;
    std::size_t pos = 0;
    yaml::PathFrame root;
    yaml::Cursor cursor(state, pos, &root);
    // Only a peek: the cursor still stands at position 0, so the reader chosen below sees the
    // document from its first event.
    const yaml::Event* first_event = doc->at(0);
    if (first_event == nullptr) return result::fail(result::Failure::exception(std::string(kNotRecords)));
    const yaml::Event first = *first_event;
    // An explicit tag on the top-level mapping or sequence sends the document to the final
    // refusal, as does a scalar such as "~".
    if (first.kind == yaml::EventKind::MappingStart && !doc->has_tag(first)) {
      auto record = pat::read_personal_access_token_request(cursor);
      if (!record) return result::fail(result::Failure::exception(record_error(std::move(record.error()))));
      out.push_back(std::move(*record));
    } else if (first.kind == yaml::EventKind::SequenceStart && !doc->has_tag(first)) {
      // Carries a record's own message out of the lambda, to be preferred over the text of the
      // cursor's error. It stays empty when the sequence itself fails to read.
      std::optional<std::string> failure;
      auto read = cursor.seq("a sequence", [&](yaml::SeqAccess& items) -> yaml::Status {
        for (;;) {
          KVT_TRY_ASSIGN(more, items.next());
          if (!more) return {};
          auto s = items.element([&](yaml::Cursor& c) -> yaml::Status {
            auto record = pat::read_personal_access_token_request(c);
            if (!record) {
              failure = record_error(std::move(record.error()));
              return yaml::fail(yaml::Error::message(*failure));
            }
            out.push_back(std::move(*record));
            return {};
          });
          if (!s) return s;
        }
      });
      if (!read) return result::fail(result::Failure::exception(failure ? *failure : read.error().text()));
    } else {
      return result::fail(result::Failure::exception(std::string(kNotRecords)));
    }
  }
  return {};
}

result::Outcome<std::vector<PersonalAccessTokenSpec>> personal_access_token_records(
    const AccessTokenConfig& config, const ExpiryOptions& options) {
  std::vector<PersonalAccessTokenSpec> records;
  // Name and expiry must come together, and a description needs both. With none of the three set,
  // the files alone supply records.
  if ((config.name && !config.expires) || (!config.name && (config.description || config.expires))) {
    return result::fail(result::Failure::exception("Invalid access token config. Please provide a name and expiration"));
  }
  if (config.name) {
    auto instant = expiry_instant(*config.expires, options);
    if (!instant) return result::fail(result::Failure::exception("Unable to parse expiration as timestamp or time span"));
    PersonalAccessTokenSpec spec;
    spec.name = *config.name;
    spec.description = config.description;
    // Stored as text, so it is later sent unchanged: "2031-05-01T10:00:00+02:00" goes out as
    // "2031-05-01T08:00:00Z".
    spec.expires.expiry_text = kvt_client_auth::format_utc_z(*instant);
    records.push_back(std::move(spec));
  }
  for (const std::string& path : config.files.value_or(std::vector<std::string>{})) {
    auto text = kvt_client_auth::read_file(path);
    // Text that is not UTF-8 is reported with the same message as a file that cannot be read.
    if (!text || !decode::is_utf8(*text)) return result::fail(result::Failure::exception("Unable to read file " + path));
    KVT_TRY(parse_personal_access_tokens(*text, records));
  }
  return records;
}

result::Outcome<CreatedTokens> add_personal_access_tokens(http::Runtime& rt,
                                                                     const kvt_client_auth::AuthenticatedClient& client,
                                                                     const AccessTokenConfig& config,
                                                                     const ExpiryOptions& options) {
  KVT_TRY_ASSIGN(records, personal_access_token_records(config, options));
  std::string graphql_url = client.config.url + "/graphql";
  CreatedTokens created;
  for (const auto& record : records) {
    std::string expires;
    // A parsed instant wins over a text and is written with "+00:00". A text from a file, such as
    // "30d", is passed on without being checked or resolved here.
    if (record.expires.expiry_time) {
      expires = rfc3339_utc_offset(instant_of(*record.expires.expiry_time));
    } else if (record.expires.expiry_text) {
      expires = *record.expires.expiry_text;
    } else {
      return result::fail(result::Failure::exception("Must supply value for expires"));
    }
    KVT_TRY_ASSIGN(answer, add_personal_access_token_request(rt, client, graphql_url,
                                                             AddPersonalAccessTokenInput{record.description, expires,
                                                                                         record.name}));
    // The request succeeds even when the answer's value is null; it is this step that makes a
    // missing value an error.
    if (!answer.value) return result::fail(result::Failure::exception("No token value returned"));
    created.emplace_back(std::move(answer.name), std::move(*answer.value));
  }
  return created;
}

}  // namespace kvt::kvt_cli_shared
